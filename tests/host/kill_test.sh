#!/usr/bin/env bash
# kill_test.sh WINE_RUN PREFIX WORKER WORK TOOL [LANES] [KILLS]
# Crash consistency: the worker (tests/host/worker.cc) loops on two files
# under wine, appending to a large one and writing and appending to a small
# one, and is killed with SIGKILL at a random moment, KILLS times in each of
# LANES lanes at once, each lane with its own files. After every kill both
# files must decode (with TOOL, the Linux zivra-scramble) to a state the
# commands give, whole, and the next worker's commands on them must work;
# at the end no temporary file may be left beside them.
set -uo pipefail
shopt -s extglob
wine_run=$1 prefix=$2 worker=$3 work=$4 tool=$5 lanes=${6:-3} kills=${7:-12}
rm -rf "$work" && mkdir -p "$work" || exit 1

windows() { local p=${1//\//\\}; echo "Z:$p"; }

# The texts PREFIX-0000 ... PREFIX-(N-1), each after one space.
numbered() {
  local i
  for ((i = 0; i < $2; i++)); do printf ' %s-%04d' "$1" "$i"; done
}

lane() {
  local lane=$1 dir=$work/lane$1 run r pid waited in_write=0
  RANDOM=$((20261222 + lane))
  mkdir -p "$dir/files"
  local big=$dir/files/big.dat small=$dir/files/small.dat marker=$dir/running
  local big_key small_key marker_w
  big_key=$(windows "$big") small_key=$(windows "$small") marker_w=$(windows "$marker")
  fail() { echo "lane $lane run $run: $*" >&2; exit 1; }

  run=0
  "$wine_run" "$prefix" "$worker" prepare "$big_key" $((3 << 20)) ||
    fail "cannot make the large file"
  "$tool" show --as "$big_key" "$big" >"$dir/before" || fail "cannot read it"
  for ((run = 1; run <= kills; run++)); do
    r=$(printf '%02d' "$run")
    rm -f "$marker"
    "$wine_run" "$prefix" "$worker" loop "$big_key" "$small_key" "$r" \
      "$marker_w" 2>>"$dir/worker.err" &
    pid=$!
    trap 'kill -9 $pid 2>/dev/null' EXIT
    for ((waited = 0; waited < 300; waited++)); do
      [ -e "$marker" ] || ! kill -0 "$pid" 2>/dev/null && break
      sleep 0.05
    done
    [ -e "$marker" ] || fail "the worker did not get going: $(cat "$dir/worker.err")"
    sleep "0.$(printf '%03d' $((RANDOM % 500)))"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    kill -0 "$pid" 2>/dev/null && fail "the worker outlived SIGKILL"

    # The large file: its content before this run, then this run's appends
    # in order, at least the two made before the marker.
    "$tool" show --as "$big_key" "$big" >"$dir/after" || fail "big.dat does not decode"
    local size count suffix
    size=$(stat -c %s "$dir/before")
    cmp -s -n "$size" "$dir/before" "$dir/after" || fail "big.dat lost its old content"
    suffix=$(tail -c +$((size + 1)) "$dir/after")
    count=$(grep -o ' ' <<<"$suffix" | wc -l)
    [ "$count" -ge 2 ] || fail "big.dat lacks the appends made before the marker: '$suffix'"
    [ "$suffix" = "$(numbered "r$r" "$count")" ] || fail "big.dat ends in '${suffix:0:200}'"
    mv "$dir/after" "$dir/before"

    # The small file: the last write of this run, alone or with the append
    # that followed it.
    local plain
    plain=$("$tool" show --as "$small_key" "$small") || fail "small.dat does not decode"
    if [[ $plain =~ ^w$r-([0-9]{4})(\ a$r-([0-9]{4}))?$ ]]; then
      local w=$((10#${BASH_REMATCH[1]}))
      [ $((w % 2)) = 0 ] || fail "small.dat holds an odd write: $plain"
      [ -z "${BASH_REMATCH[3]}" ] || [ $((10#${BASH_REMATCH[3]})) = $((w + 1)) ] ||
        fail "small.dat holds a stray append: $plain"
    else
      fail "small.dat reads '$plain'"
    fi

    # What a killed writer may leave: the copies of the file it wrote, named
    # after that file (partial, complete or old), nothing else; the reads
    # above settled a copy that stood for a missing file.
    local names name copies=0
    names=$(cd "$dir/files" && ls -A | tr '\n' ' ')
    [[ $names == *"big.dat "* && $names == *"small.dat "* ]] ||
      fail "files beside them: $names"
    for name in $names; do
      case "$name" in
        big.dat | small.dat) ;;
        big.dat.zvr@(tmp|new|old) | small.dat.zvr@(tmp|new|old)) copies=1 ;;
        *) fail "files beside them: $names" ;;
      esac
    done
    in_write=$((in_write + copies))
  done
  # The next command on each file clears what the last kill left.
  "$wine_run" "$prefix" "$worker" append "$big_key" end 1 || fail "append after the kills failed"
  "$wine_run" "$prefix" "$worker" append "$small_key" end 1 || fail "append after the kills failed"
  [ "$(cd "$dir/files" && ls -A | tr '\n' ' ')" = "big.dat small.dat " ] ||
    fail "litter: $(ls -A "$dir/files")"
  echo "lane $lane: $kills kills, $in_write during a write, 0 files damaged"
}

for ((l = 1; l <= lanes; l++)); do lane "$l" & done
status=0
for ((l = 1; l <= lanes; l++)); do wait -n || status=1; done
[ "$status" = 0 ] && echo "kill_test: $((lanes * kills)) kills, 0 files damaged"
exit "$status"
