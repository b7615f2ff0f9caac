#!/usr/bin/env bash
# code_pages.sh DIST WORK PREFIX PREFIX64: letters of the ANSI code page in
# installers of every target, once under code page 1252 and once under 932.
# A list of such entries is added to and read back, and the tool reads it
# too; QueryEditions answers the registry's names exactly: the byte build
# never answers a look-alike of a name outside the code page (Ω in 1252)
# and never folds a trail byte as a letter (ア is 83 41, ヂ is 83 61 in
# 932).
set -euo pipefail
dist=$1 work=$2 prefix=$3 prefix64=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/all_targets.sh"
build_all "$here/code_pages/texts.nsi"

# run_case LOCALE CODEPAGE A B P1 P2 KEYS...: the entries A and B and the
# prefixes P1 and P2, with the registry keys KEYS under HKCU\Software; the
# expected answers follow in ANSWER1_<target> and ANSWER2_<target>.
run_case() {
  local locale=$1 cp=$2 a=$3 b=$4 p1=$5 p2=$6
  shift 6
  local dir=$work/$cp
  mkdir -p "$dir"
  local name text
  for name in a b p1 p2; do
    eval "text=\$$name"
    printf '%s' "$text" | iconv -f UTF-8 -t "CP$cp" >"$dir/$name.txt"
  done
  for t in "${targets[@]}"; do
    mkdir -p "$dir/$t"
    cp "$work/$t.exe" "$dir/$t/"
    wine_for "$t"
    (
      # The keys live while this installer runs, and no other installer of
      # the prefix runs meanwhile.
      flock 8
      for key in "$@"; do
        LC_ALL=$locale "${run[@]}" reg add "HKCU\\Software\\$key" /f >/dev/null 2>&1 ||
          fail "reg add $key"
      done
      rc=0
      LC_ALL=$locale "${run[@]}" "$dir/$t/$t.exe" /S || rc=$?
      for key in "$@"; do
        LC_ALL=$locale "${run[@]}" reg delete "HKCU\\Software\\$key" /f >/dev/null 2>&1 || true
      done
      [ "$rc" = 0 ] || fail "the $t installer exited with $rc under code page $cp"
    ) 8>"${run[1]}.installers.lock"
    local got
    if [ "$t" = x86-ansi ]; then
      got=$(iconv -f "CP$cp" -t UTF-8 "$dir/$t/result.txt")
    else
      got=$(iconv -f UTF-16LE -t UTF-8 "$dir/$t/result.txt")
    fi
    local want1 want2
    eval "want1=\$ANSWER1_${t//-/_} want2=\$ANSWER2_${t//-/_}"
    local expected="add [$a]: 0
add [$b]: 0
add [Pro]: 0
read [ $a $b Pro]: 0
query [$p1] $want1
query [$p2] $want2"
    [ "$got" = "$expected" ] || {
      diff <(echo "$expected") <(echo "$got") >&2 || true
      fail "$t under code page $cp answered otherwise"
    }
    local path_text
    path_text=$(iconv -f "CP$cp" -t UTF-8 "$dir/$t/path.txt")
    got=$("$tool" show --codepage "$cp" --as "$path_text" "$dir/$t/list.dat")
    [ "$got" = " $a $b Pro" ] || fail "the tool reads $t's list as '$got'"
  done
  echo "code_pages: code page $cp: lists of its letters and exact registry names in every target"
}

# 1252: Ω has no form, so the byte build skips "ZvY Ωmega": an empty answer
# with the error flag, never "ZvY Omega". é is no letter to fold.
ANSWER1_x86_ansi="[]: 1"
ANSWER1_x86_unicode=""
ANSWER1_amd64_unicode=""
ANSWER2_x86_ansi="[ZvC Café Pro]: 0"
ANSWER2_x86_unicode="[ZvC Café Pro]: 0"
ANSWER2_amd64_unicode="[ZvC Café Pro]: 0"
# A Unicode installer writes Ω in its UTF-16 answer.
ANSWER1_x86_unicode="[ZvY Ωmega]: 0"
ANSWER1_amd64_unicode="[ZvY Ωmega]: 0"
run_case C.UTF-8 1252 "Café" "Ångström" "ZvY" "zvc café" "ZvY Ωmega" "ZvC Café Pro"

# 932: "ZvJ ア" is no prefix of "ZvJ ヂ Studio"; "zvj ヂ" is.
for t in x86_ansi x86_unicode amd64_unicode; do
  eval "ANSWER1_$t='[]: 0' ANSWER2_$t='[ZvJ ヂ Studio]: 0'"
done
run_case ja_JP.UTF-8 932 "ソフト" "表示" "ZvJ ア" "zvj ヂ" "ZvJ ヂ Studio"
