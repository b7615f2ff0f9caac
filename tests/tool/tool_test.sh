#!/usr/bin/env bash
# tool_test.sh WORK TOOL...: runs zivra-scramble as a user would (TOOL... is
# the command that starts it, e.g. a wine wrapper and the .exe) and checks
# its exit codes, output and files. ZIVRA_VERSION is the version it must
# report.
set -uo pipefail
work=$1; shift
tool=("$@")
rm -rf "$work" && mkdir -p "$work/folder" && cd "$work" || exit 1
failures=0 checks=0

# run EXPECTED_CODE ARGS... ; leaves stdout in $out and stderr in $err
run() {
  local want=$1; shift
  "${tool[@]}" "$@" >out.txt 2>err.txt </dev/null
  code=$?
  out=$(cat out.txt) err=$(cat err.txt)
  expect_code "$want" "$*"
}
expect_code() {
  checks=$((checks + 1))
  if [ "$code" != "$1" ]; then
    echo "FAIL: '$2' exited $code, expected $1; stderr: $err" >&2
    failures=$((failures + 1))
  fi
}
expect() {  # expect WHAT ACTUAL WANTED
  checks=$((checks + 1))
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: got '$2', expected '$3'" >&2
    failures=$((failures + 1))
  fi
}
expect_error() {  # one clear line on stderr holding TEXT
  expect "stderr of the last run names the problem" \
    "$(head -n1 err.txt | grep -c -- "$1")" 1
}

run 0 --version;        expect "--version" "$out" "zivra-scramble ${ZIVRA_VERSION:?}"
run 0 --help;           expect "--help" "$(grep -c '^usage: zivra-scramble show' out.txt)" 1
run 0 key 'c:/a';       expect "key" "$out" "2090096178 0x7C945632"
run 0 key 'C:\A';       expect "key of the same text" "$out" "2090096178 0x7C945632"

run 0 write f.dat Pro
expect "write stores exactly the text's length" "$(stat -c %s f.dat)" 3
expect "write stores the text scrambled" "$(cmp -s f.dat <(printf Pro) || echo scrambled)" scrambled
run 0 show f.dat;       expect "show" "$out" "Pro"
run 0 show --hex f.dat; expect "show --hex" "$out" "50726f"
run 0 append f.dat Studio
run 0 show f.dat;       expect "append" "$out" "Pro Studio"
cp f.dat before.dat
run 0 append f.dat Studio
expect "append of a present text says so" "$(grep -c 'already present' out.txt)" 1
expect "append of a present text changes nothing" "$(cmp -s f.dat before.dat && echo same)" same

# The key comes from the installer's path text, not from the file's place.
installer_path='C:\Users\Public\Zivra\editions.dat'
printf '\xf6' > copied.dat
run 0 show --as "$installer_path" --hex copied.dat
expect "published vector read back" "$out" "fc"
run 0 write --as "$installer_path" g.dat "x y"
run 0 show --as 'c:/users/public/zivra/EDITIONS.DAT' g.dat
expect "equivalent path text" "$out" "x y"
run 0 show g.dat
expect "another path text gives other bytes" "$([ "$out" != "x y" ] && echo other)" other

printf 'from stdin' | "${tool[@]}" write h.dat - 2>err.txt; code=$?
expect_code 0 "write h.dat -"
run 0 show h.dat;       expect "TEXT - reads standard input" "$out" "from stdin"

# Bad input: one line naming the problem, a non-zero exit, nothing written.
run 1 show missing.dat;          expect_error "missing.dat: no such file"
run 1 show folder;               expect_error "is a folder"
run 1 write folder text;         expect_error "is a folder"
run 2 show --bogus f.dat;        expect_error "unknown option --bogus"
run 2 write f.dat;               expect_error "takes FILE and TEXT"
run 2 show;                      expect_error "show takes one FILE"
run 2 show --as;                 expect_error "--as needs a PATHTEXT"
run 2;                           expect_error "no command given"
run 2 frobnicate f.dat;          expect_error "unknown command frobnicate"
run 1 write empty.dat "";        expect_error "TEXT is empty"
run 2 write f.dat "$(head -c 4096 /dev/zero | tr '\0' t)"; expect_error "at most 4095 bytes"
run 0 show f.dat;                expect "refused writes leave the file" "$out" "Pro Studio"
expect "nothing else was written" "$(ls | sort | tr '\n' ' ')" \
  "before.dat copied.dat err.txt f.dat folder g.dat h.dat out.txt "

# Several tools on one file at once, appending texts of their own with
# writes mixed in: every state read meanwhile, and the last, is one that
# some order of the commands gives, and no append after the last write is
# lost. Under wine each run of the tool costs a start of wine: fewer there.
orders=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/orders.awk
appends=25 writes=8
[ "${#tool[@]}" -gt 1 ] && appends=6 writes=3
contend() {  # contend NAME WRITER APPENDERS...
  local file=$1 writer=$2; shift 2
  local who i pids=() states=0 status=0 plain
  for who in "$@"; do
    (for ((i = 0; i < appends; i++)); do
       "${tool[@]}" append "$file" "$(printf '%s-%03d' "$who" "$i")" >/dev/null ||
         echo "append $who $i failed" >>contend.err
     done) &
    pids+=($!)
  done
  if [ -n "$writer" ]; then
    (for ((i = 0; i < writes; i++)); do
       "${tool[@]}" write "$file" "$(printf '%s-%03d' "$writer" "$i")" ||
         echo "write $i failed" >>contend.err
     done) &
    pids+=($!)
  fi
  local check=(awk -v "appenders=$*" -v "appends=$appends" -v "writer=$writer"
               -v "writes=$writes" -f "$orders")
  while kill -0 "${pids[@]}" 2>/dev/null; do
    plain=$("${tool[@]}" show "$file" 2>/dev/null) || continue
    states=$((states + 1))
    printf '%s' "$plain" | "${check[@]}" -v complete=0 >>contend.err || status=1
  done
  wait
  checks=$((checks + 1))
  plain=$("${tool[@]}" show "$file")
  printf '%s' "$plain" | "${check[@]}" -v complete=1 >>contend.err || status=1
  if [ "$status" != 0 ] || [ -s contend.err ]; then
    echo "FAIL: $file under contention:" >&2
    cat contend.err >&2
    failures=$((failures + 1))
  fi
  rm -f contend.err
  echo "contention: $# appenders x $appends appends${writer:+, $writes writes}," \
    "$states states read, texts lost: $([ "$status" = 0 ] && echo 0 || echo some)"
}
mkdir -p contention && cd contention || exit 1
contend appended.dat "" p01 p02 p03 p04
contend mixed.dat w00 p01 p02 p03
expect "nothing beside the contended files" "$(ls | sort | tr '\n' ' ')" \
  "appended.dat mixed.dat "

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
