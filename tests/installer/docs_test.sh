#!/usr/bin/env bash
# docs_test.sh TARGET DIST WINE_RUN PREFIX WORK README... : what the READMEs
# promise, run. Every nsis block of a README that reads a list back runs as
# an installer (through run.sh), with $APPDATA turned into the installer's
# own folder; what it reads must be what the README says it reads. Each
# "After `WriteScrambled "A"`, `AppendScrambled "B"` gives "C"" sentence
# runs too, and the messages the troubleshooting section quotes from
# makensis must be what makensis prints.
set -euo pipefail
target=$1 dist=$2 wine_run=$3 prefix=$4 work=$5
shift 5
run=$(dirname "$0")/run.sh
work=$work/$target/docs
rm -rf "$work" && mkdir -p "$work"
fail() { echo "docs_test ($target): $*" >&2; exit 1; }

header() {  # header NAME
  cat <<NSI
!include ZivraNsisPlugin.nsh
Name "$1"
OutFile "\${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent
Section
  FileOpen \$9 "\$EXEDIR\\$1.out" w
NSI
}

# Runs $work/cases/NAME.nsi; run.sh compares NAME.out with NAME.expected
# where there is one.
run_case() {
  "$run" "$target" "$dist" "$wine_run" "$prefix" "$work/runs" \
    "$work/cases/$1.nsi" "$work/cases" </dev/null >"$work/$1.log" 2>&1 ||
    { cat "$work/$1.log" >&2; fail "$2"; }
}
mkdir -p "$work/cases"

# What the docs say a read after their own snippet gives: the quoted text in
# "plain content, "X" here" (a comment) or "After the commands above it
# pushes "X"" (prose, maybe across a line break).
stated_read() {  # stated_read README
  tr '\n' ' ' <"$1" | sed 's/  */ /g' |
    grep -oE '(plain content, "[^"]*" here|After the commands above it pushes "[^"]*")' |
    head -n1 | sed -E 's/.*"([^"]*)".*/\1/'
}

blocks=0 sentences=0 readmes=0
for readme in "$@"; do
  base=readme$((readmes += 1))
  stated=$(stated_read "$readme")
  # Each nsis block, numbered in order.
  awk -v out="$work/$base" '
    /^```nsis/ { n++; inside = 1; next }
    /^```/ { inside = 0; next }
    inside { print > (out "." n ".block") }' "$readme"
  for block in "$work/$base".*.block; do
    [ -e "$block" ] || continue
    grep -q 'ReadScrambled' "$block" || continue
    [ -n "$stated" ] || fail "$readme: no statement of what its snippet reads"
    name=$(basename "$block" .block | tr . _)
    {
      header "$name"
      # Each result the snippet takes into $0 is noted as it comes.
      sed 's/\$APPDATA/$EXEDIR/g' "$block" | while IFS= read -r line; do
        printf '  %s\n' "$line"
        case $line in
          *'Pop $0'*|*'ReadScrambled}'*'$0'*|*'QueryEditions}'*'$0'*)
            printf '  FileWrite $9 "[$0]$\\n"\n' ;;
        esac
      done
      printf '  FileClose $9\nSectionEnd\n'
    } >"$work/cases/$name.nsi"
    printf '[%s]\n' "$stated" >"$work/cases/$name.first"
    run_case "$name" "$readme: its snippet failed to run"
    first=$(head -n1 "$work/runs/$target/$name/$name.out")
    [ "$first" = "$(cat "$work/cases/$name.first")" ] ||
      fail "$readme: its snippet reads $first, the README says [$stated]"
    blocks=$((blocks + 1))
  done

  # "After `WriteScrambled "red"`, `AppendScrambled "blue"` gives "red blue"."
  tr '\n' ' ' <"$readme" | sed 's/  */ /g' |
    { grep -oE 'After `WriteScrambled "[^"]*"`, `AppendScrambled "[^"]*"` gives "[^"]*"' || true; } |
    while IFS= read -r sentence; do
      IFS=$'\t' read -r written appended result < <(
        printf '%s\n' "$sentence" | sed -E 's/[^"]*"([^"]*)"[^"]*"([^"]*)"[^"]*"([^"]*)".*/\1\t\2\t\3/')
      name=${base}_sentence_$((sentences += 1))
      {
        header "$name"
        printf '  ZivraNsisPlugin::WriteScrambled "$EXEDIR\\s.dat" "%s"\n' "$written"
        printf '  ZivraNsisPlugin::AppendScrambled "$EXEDIR\\s.dat" "%s"\n' "$appended"
        printf '  ZivraNsisPlugin::ReadScrambled "$EXEDIR\\s.dat"\n  Pop $0\n'
        printf '  FileWrite $9 "[$0]"\n  FileClose $9\nSectionEnd\n'
      } >"$work/cases/$name.nsi"
      printf '[%s]' "$result" >"$work/cases/$name.expected"
      run_case "$name" "$readme: \"$sentence\" does not hold"
      echo "$name: $sentence"
    done
done
[ "$blocks" -gt 0 ] || fail "no README snippet reads a list back"

docs=${!#}
# The file format's test vectors: each path's bytes and key, the outputs
# the plain and scrambled bytes give, and the DLL reading the scrambled
# bytes back to the plain text (vectors.sh). One path holds a byte of 0x80
# or more, one plain text's length is no multiple of 4.
tool=$dist/zivra-scramble-linux-x86_64/zivra-scramble
hex() { od -An -v -tx1 | tr -d ' \n'; }
rows=$(awk '/^<!-- vectors/ { on = 1; next } on && /^\| `/ { print } on && /^$/ { exit }' "$docs")
[ -n "$rows" ] || fail "$docs gives no test vectors"
: >"$work/vectors.tsv"
high=0 partial=0
while IFS='|' read -r _ path bytes key plain outputs scrambled _; do
  path=$(sed -E 's/^ *`//; s/` *$//' <<<"$path")
  bytes=$(tr -d ' ' <<<"$bytes") scrambled=$(tr -d ' ' <<<"$scrambled")
  [ "$(printf '%s' "$path" | iconv -f UTF-8 -t CP1252 | hex)" = "$bytes" ] ||
    fail "vector $path: its bytes in code page 1252 are not $bytes"
  said=$("$tool" key --codepage 1252 "$path" | sed -E 's/ (0x[0-9A-F]+)/ (\1)/')
  [ "$said" = "$(sed -E 's/^ +//; s/ +$//' <<<"$key")" ] ||
    fail "vector $path: the key is $said, the docs say $key"
  text=$(sed -E 's/^ *`"//; s/"` \(.*$//' <<<"$plain")
  plain_hex=$(printf '%s' "$text" | iconv -f UTF-8 -t CP1252 | hex)
  [ "$(sed -E 's/.*\(([0-9]+) bytes\).*/\1/' <<<"$plain")" = $((${#plain_hex} / 2)) ] ||
    fail "vector $path: the plain text's length is not as the docs say"
  # The keystream is plain XOR scrambled; the outputs give it least
  # significant byte first.
  stream=
  for ((i = 0; i < ${#plain_hex}; i += 2)); do
    stream+=$(printf '%02x' $((16#${plain_hex:i:2} ^ 16#${scrambled:i:2})))
  done
  words=
  for word in $outputs; do
    words+=${word:6:2}${word:4:2}${word:2:2}${word:0:2}
  done
  [ "${words:0:${#stream}}" = "$stream" ] && [ $(((${#stream} + 7) / 8)) = $((${#words} / 8)) ] ||
    fail "vector $path: the outputs $outputs do not give the keystream $stream"
  for ((i = 0; i < ${#bytes}; i += 2)); do
    [ $((16#${bytes:i:2})) -ge 128 ] && high=1
  done
  [ $((${#plain_hex} / 2 % 4)) != 0 ] && partial=1
  printf '%s\t%s\t%s\n' "$bytes" "$plain_hex" "$scrambled" >>"$work/vectors.tsv"
done <<<"$rows"
[ "$high" = 1 ] && [ "$partial" = 1 ] ||
  fail "the vectors need a path byte of 0x80 or more and a length no multiple of 4"
"$(dirname "$0")/vectors.sh" "$target" "$dist" "$wine_run" "$prefix" "$work" \
  "$work/vectors.tsv" >"$work/vectors.log" 2>&1 || { cat "$work/vectors.log" >&2; fail "the DLL reads the docs' vectors otherwise"; }

# The troubleshooting section's quotes of makensis, up to their "...".
quoted() {  # quoted START -> the quote that begins with START, without "..."
  { grep -oE "\*\*\"$1[^\"]*\"\*\*" "$docs" || true; } | head -n1 |
    sed -E 's/^\*\*"//; s/"\*\*$//; s/\.\.\.$//; s/…$//'
}
case $target in
  x86-ansi) choose="Unicode false" ;;
  x86-unicode) choose="Unicode true" ;;
  *) choose="Target $target" ;;
esac
makensis_says() {  # makensis_says NAME COMMAND [PLUGIN_DIR] -> makensis's output
  printf 'Name "%s"\nOutFile "%s.exe"\nSection\n  ZivraNsisPlugin::%s "x" "y"\nSectionEnd\n' \
    "$1" "$work/$1" "$2" >"$work/$1.nsi"
  local add=()
  [ -n "${3:-}" ] && add=("-X!addplugindir /$target $3")
  if makensis -V2 "-X$choose" "${add[@]}" "$work/$1.nsi" >"$work/$1.log" 2>&1; then
    fail "makensis accepted a call of ZivraNsisPlugin::$2 in $1"
  fi
  cat "$work/$1.log"
}
for quote in "Plugin not found" "Plugin function not found"; do
  text=$(quoted "$quote")
  [ -n "$text" ] || fail "$docs quotes no \"$quote\" message"
  case $quote in
    "Plugin not found") said=$(makensis_says no_dll WriteScrambled) ;;
    *) said=$(makensis_says no_command NoSuchCommand "$dist/Plugins/$target") ;;
  esac
  grep -qF -- "$text" <<<"$said" ||
    fail "the docs quote \"$text\", makensis says: $said"
done
echo "docs_test ($target): the snippets, sentences, test vectors and makensis quotes hold"
