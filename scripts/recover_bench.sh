#!/usr/bin/env bash
# recover_bench.sh TOOL OUT: how long zivra-scramble recover takes with
# --codepage N and without --codepage, against the ASCII scan
# (--codepage ascii) of the same file, best of three runs each; the lines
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
  local least= t
  for _ in 1 2 3; do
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
