#!/usr/bin/env bash
# Runs every target of a fuzz build over its seed corpus (SEEDS/<target>/),
# all targets at once:
#   fuzz.sh BUILD SEEDS runs N   the seeds, then N runs in all from a fixed
#                                seed, in a fresh work corpus (make test);
#                                the commands' targets, which write files
#                                and flush them to the disk, N / 5
#   fuzz.sh BUILD SEEDS time S   S seconds each, keeping the work corpus
#                                in BUILD/corpus between calls (make fuzz)
# A finding fails the run; its input is left in BUILD/artifacts. The
# figures of each target (runs, cov:, ft:) go to BUILD/summary.txt.
set -euo pipefail
build=$1 seeds=$2 mode=$3 amount=$4
case $mode in
  runs|time) ;;
  *) echo "fuzz.sh: mode is runs or time" >&2; exit 2 ;;
esac
mkdir -p "$build/artifacts"
targets=()
pids=()
for target in "$build"/bin/*_fuzz; do
  name=$(basename "$target")
  if [ "$mode" = time ]; then
    limits=(-max_total_time="$amount")
  elif [[ $name == commands* ]]; then
    limits=(-runs=$((amount / 5)) -seed=1)
  else
    limits=(-runs="$amount" -seed=1)
  fi
  work=$build/corpus/$name
  [ "$mode" = runs ] && rm -rf "$work"
  mkdir -p "$work"
  corpora=("$work")
  [ -d "$seeds/$name" ] && corpora+=("$seeds/$name")
  "$target" "${limits[@]}" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" "${corpora[@]}" \
    >"$build/$name.log" 2>&1 &
  targets+=("$name")
  pids+=($!)
done

summary=$build/summary.txt
: >"$summary"
status=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  log=$build/$name.log
  if ! wait "${pids[$i]}"; then
    tail -n 60 "$log" >&2
    echo "fuzz: $name found a fault; its input is in $build/artifacts" >&2
    status=1
    continue
  fi
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+\/[^ ]+).*/\1/p' <<<"$last")
  printf '%-22s %9s runs  cov: %-5s ft: %-6s corpus: %s\n' \
    "$name" "$runs" "$cov" "$ft" "$corp" | tee -a "$summary"
done
failed=0
[ "$status" = 0 ] || failed=$(( ${#targets[@]} - $(wc -l < "$summary") ))
echo "fuzz: $(wc -l < "$summary") passed, $failed failed"
exit $status
