#!/usr/bin/env bash
# cross_target.sh DIST WORK PREFIX PREFIX64: one file written and appended
# to by an x86-ansi, an x86-unicode and an amd64-unicode installer in turn
# reads back whole, and all three used the same path text. Once in a plain
# folder under code page 1252, once in a Japanese one under code page 932,
# where the folder names hold bytes equal to a backslash (ソ is 83 5C, 表 is
# 95 5C) and no stray folder may appear.
set -euo pipefail
dist=$1 work=$2 prefix=$3 prefix64=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/all_targets.sh"
build_all "$here/cross/append_here.nsi"

run_case() {  # run_case LOCALE FOLDER CODEPAGE NAME
  local locale=$1 dir=$work/$2 cp=$3 name=$4
  mkdir -p "$dir"
  # The installers read a file name from beside their folder, in the ANSI
  # code page.
  printf '%s' "$name" | iconv -f UTF-8 -t "CP$cp" > "$dir/../name.txt"
  for t in "${targets[@]}"; do
    cp "$work/$t.exe" "$dir/"
    wine_for "$t"
    LC_ALL=$locale flock "${run[1]}.installers.lock" "${run[@]}" "$dir/$t.exe" /S ||
      fail "the $t installer exited with $?"
  done
  local text
  text=$(sed -n 3p "$dir/x86-ansi.txt")
  for t in "${targets[@]}"; do
    [ "$(sed -n 1p "$dir/$t.txt")" = ok ] || fail "$t set the error flag in $2"
    [ "$(sed -n 3p "$dir/$t.txt")" = "$text" ] ||
      fail "$t used another path text: $(sed -n 3p "$dir/$t.txt" | od -An -tx1)"
  done
  for t in x86-unicode amd64-unicode; do
    [ "$(sed -n 2p "$dir/$t.txt")" = refused ] ||
      fail "$t did not refuse a name without an ANSI form in code page $cp"
  done
  local got
  got=$("$tool" show --as "$text" "$dir/list.dat")
  [ "$got" = " x86-ansi x86-unicode amd64-unicode" ] ||
    fail "list.dat in $2 reads '$got'"
  got=$("$tool" show --as "${text%list.dat}new\\more.dat" "$dir/new/more.dat")
  [ "$got" = " x86-ansi x86-unicode amd64-unicode" ] ||
    fail "new/more.dat in $2 reads '$got'"
  got=$("$tool" show --as "${text%list.dat}$(cat "$dir/../name.txt")" "$dir/$name")
  [ "$got" = " x86-ansi x86-unicode amd64-unicode" ] ||
    fail "$name in $2 reads '$got'"
  echo "cross_target: code page $cp, $2: all three targets read and write one file"
}

run_case C.UTF-8 plain 1252 "café.dat"
run_case ja_JP.UTF-8 "ソフト/表示" 932 "表.dat"
# Only the real folders: no ソ beside ソフト, no 表 beside 表示.
folders=$(cd "$work" && find . -mindepth 1 -type d | sort | tr '\n' ' ')
[ "$folders" = "./plain ./plain/new ./ソフト ./ソフト/表示 ./ソフト/表示/new " ] ||
  fail "folders: $folders"
[ -z "$(find "$work" -name '*.dat' ! -name list.dat ! -name more.dat ! -name 'café.dat' ! -name '表.dat')" ] ||
  fail "a refused name was written: $(find "$work" -name '*.dat')"
echo "cross_target: no stray folder, no refused name written"
