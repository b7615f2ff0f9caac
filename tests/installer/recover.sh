#!/usr/bin/env bash
# recover.sh DIST WORK PREFIX: an x86-unicode installer under wine writes
# lists under path texts with profile names made up here and given to the
# tool only as a template; the release's Linux zivra-scramble must find
# each file's key among its first candidates (recover), and the name from
# the key (paths).
set -euo pipefail
dist=$1 work=$2 prefix=$3
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
tool=$dist/zivra-scramble-linux-x86_64/zivra-scramble
rm -rf "$work" && mkdir -p "$work"
fail() { echo "recover: $*" >&2; failed=1; }
failed=0

# A made-up profile name of two or three syllables, capitalized.
name() {
  local consonants=bcdfghjklmnprstvwz vowels=aeiou n=$((2 + RANDOM % 2)) out=
  for ((i = 0; i < n; i++)); do
    out+=${consonants:RANDOM % ${#consonants}:1}${vowels:RANDOM % ${#vowels}:1}
  done
  echo "${out^}"
}
# Under a folder of its own, not the prefix's users, which other tests
# look through at the same time.
template='C:\RecoverTest\Users\{}\AppData\Roaming\Zivra\editions.dat'
# file, code page (0: ASCII), content, rank without and with the template
cases=(
  "e8|0| Pro Max|10|10"
  "e40|0| Pro Studio Ultimate Enterprise Home Max|1|1"
  "j40|932| プロ版 ホーム版 標準版 体験版 上級 基本|1|1"
)
: > "$work/lists.txt"
declare -A names
for c in "${cases[@]}"; do
  IFS='|' read -r file cp content _ _ <<<"$c"
  names[$file]=$(name)
  path=${template/\{\}/${names[$file]}}
  printf '%s\r\n' "$path" >> "$work/lists.txt"
  if [ "$cp" = 0 ]; then
    printf '%s\r\n' "$content" >> "$work/lists.txt"
  else
    printf '%s\r\n' "$content" | iconv -f UTF-8 -t "CP$cp" >> "$work/lists.txt"
  fi
done
makensis -V2 "-XUnicode true" "-X!addplugindir /x86-unicode $dist/Plugins/x86-unicode" \
  "-X!addincludedir $dist/Include" "-DOUTFILE=$work/write_lists.exe" \
  "$here/recover/write_lists.nsi"
# ja_JP: the installer's ANSI code page is 932, as the Japanese list needs.
LC_ALL=ja_JP.UTF-8 flock "$prefix.installers.lock" \
  "$scripts/wine-run.sh" "$prefix" "$work/write_lists.exe" /S ||
  { echo "recover: the installer exited with $?" >&2; exit 1; }

users=$prefix/drive_c/RecoverTest/Users
for c in "${cases[@]}"; do
  IFS='|' read -r file cp content rank rank_named <<<"$c"
  name=${names[$file]}
  written=$(find "$users/$name" -iname editions.dat | head -n1)
  [ -n "$written" ] || { fail "$file: the installer wrote no file under $name"; continue; }
  cp "$written" "$work/$file.dat"
  key=$("$tool" key "${template/\{\}/$name}" | cut -d' ' -f1)
  codepage=(); [ "$cp" = 0 ] || codepage=(--codepage "$cp")
  for with in "" template; do
    extra=(); want=$rank
    [ -n "$with" ] && extra=(--template "$template") want=$rank_named
    "$tool" recover "${codepage[@]}" "${extra[@]}" "$work/$file.dat" \
      > "$work/$file$with.out" 2> "$work/$file$with.err" ||
      fail "$file: recover ${extra[*]} exited $?: $(cat "$work/$file$with.err")"
    at=$(awk -v key="$key" '$2 == key { print $1; exit }' "$work/$file$with.out")
    echo "recover: $file${with:+ with the template} ($name): rank ${at:-none}, want <= $want;" \
      "$(cat "$work/$file$with.err")"
    [ -n "$at" ] && [ "$at" -le "$want" ] || {
      fail "$file${with:+ with the template}: key $key ranks ${at:-nowhere}"
      head -n 12 "$work/$file$with.out" >&2
    }
  done
  if [ "$cp" != 0 ]; then
    shown=$("$tool" show --codepage "$cp" --key "$key" "$work/$file.dat")
  else
    shown=$("$tool" show --key "$key" "$work/$file.dat")
  fi
  [ "$shown" = "$content" ] || fail "$file: show --key $key gives '$shown'"
  # The name back from the key, among the first fillings listed.
  lower=${name,,}
  "$tool" paths --key "$key" "$template" > "$work/$file.paths" ||
    fail "$file: paths exited $?"
  grep -q "\"$lower\"" "$work/$file.paths" ||
    { fail "$file: paths does not list $lower"; cat "$work/$file.paths" >&2; }
done
rm -rf "$prefix/drive_c/RecoverTest"
[ "$failed" = 0 ] && echo "recover: every key found, every name listed"
exit "$failed"
