#!/usr/bin/env bash
# recover_bench.sh TOOL OUT: how long zivra-scramble recover takes with
# --codepage N and without --codepage, against the ASCII scan
# (--codepage ascii) of the same file, best of three runs each, on the
# best kernel; beside them each kernel's time for the same three scans of
# one file, from an eighth of the keys (not budgeted: the narrower
# kernels rank under code pages in the exact test, key by key). The lines
# of the budgets' table on stdout, the figures in OUT.
set -uo pipefail
tool=$1 out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$out"
# code page, a list of 16 bytes or so in it
lists=(
  "1252| Édition Familiale"
  "1250| Łatwa Średnia"
  "1251| Домашняя Базовая"
  "932| プロ版 ホーム版"
  "936| 专业版 家庭版"
  "949| 프로 스튜디오 홈"
)
best() {  # best ARGS...: the least wall time of three runs, in seconds
  runs 3 "$@"
}
runs() {  # runs N ARGS...: the least wall time of N runs, in seconds
  local n=$1 least= t i
  shift
  for ((i = 0; i < n; i++)); do
    /usr/bin/time -o "$work/time" -f %e "$tool" recover --top 1 "$@" >/dev/null 2>&1
    t=$(tail -n1 "$work/time")
    least=$(awk -v a="${least:-$t}" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
  done
  echo "$least"
}
line() {  # line NAME VALUE BUDGET MET
  printf '%-44s %14s  %-24s %s\n' "$1" "$2" "$3" "$4"
  echo "$1 $2" >> "$out"
}
for entry in "${lists[@]}"; do
  cp=${entry%%|*} text=${entry#*|}
  printf '%s' "$text" | iconv -f UTF-8 -t "CP$cp" > "$work/plain"
  "$tool" write --as 'C:\Users\bench\AppData\Roaming\Zivra\editions.dat' "$work/$cp.dat" - \
    < "$work/plain"
  ascii=$(best --codepage ascii "$work/$cp.dat")
  page=$(best --codepage "$cp" "$work/$cp.dat")
  auto=$(best "$work/$cp.dat")
  ratio=$(awk -v a="$page" -v b="$ascii" 'BEGIN { printf "%.2f", a / b }')
  line "recover_${cp}_ascii_s" "$ascii" "" met
  line "recover_codepage_${cp}_over_ascii" "$ratio" "<= 3" \
    "$(awk -v r="$ratio" 'BEGIN { print (r <= 3 ? "met" : "MISSED") }')"
  ratio=$(awk -v a="$auto" -v b="$ascii" 'BEGIN { printf "%.2f", a / b }')
  line "recover_search_${cp}_over_ascii" "$ratio" "<= 6" \
    "$(awk -v r="$ratio" 'BEGIN { print (r <= 6 ? "met" : "MISSED") }')"
done

# Every kernel the processor has, over the same eighth of the keys of
# the first file, times 8: the whole scan's time at that speed.
cp=${lists[0]%%|*}
for kernel in plain sse2 avx2 avx512 ifma; do
  "$tool" recover --kernel "$kernel" --keys 0-0 "$work/$cp.dat" >/dev/null 2>&1
  [ $? = 2 ] && continue  # not on this processor
  for mode in ascii page search; do
    case $mode in
      ascii) args=(--codepage ascii) name=ascii ;;
      page) args=(--codepage "$cp") name=codepage_$cp ;;
      search) args=() name=search ;;
    esac
    t=$(runs 1 --kernel "$kernel" --keys 0-536870911 "${args[@]}" "$work/$cp.dat")
    line "recover_${kernel}_${name}_s" "$(awk -v t="$t" 'BEGIN { printf "%.2f", 8 * t }')" "" met
  done
done
