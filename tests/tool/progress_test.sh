#!/usr/bin/env bash
# progress_test.sh WORK TOOL: a key scan of more than a second shows one
# progress line on a terminal's stderr, redrawn in place and cleared at the
# end, and nothing when stderr is no terminal. The terminal is a pty that
# script(1) provides; standard output goes to a file, so what the pty
# records is stderr alone.
set -euo pipefail
work=$1 tool=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
fail() { echo "progress_test: $*" >&2; exit 1; }

"$tool" write --as 'C:\Users\Kim\AppData\Roaming\Zivra\editions.dat' \
  editions.dat ' Pro Studio Ultimate Enterprise Home Max'
# The native test build scans for several seconds on any machine.
script -q -e -c "'$tool' recover --top 1 editions.dat >out.txt" \
  pty.log >/dev/null </dev/null
grep -q 'Pro Studio Ultimate' out.txt || fail "recover found nothing: $(cat out.txt)"
lines=$(tr '\r' '\n' <pty.log | grep -cE '^ *[0-9.]+% .*keys/s .* s left' || true)
[ "$lines" -ge 1 ] || fail "no progress line on the terminal: $(od -c pty.log | head)"
# Cleared: after the last line drawn, a carriage return, blanks, and a
# carriage return again, before the scan's closing counts.
tr -d '\n' <pty.log | grep -qE $'s left *\r +\r[0-9]+ of [0-9]+ keys tried' ||
  fail "the progress line was not cleared: $(od -c pty.log | tail -5)"

"$tool" recover --top 1 editions.dat >out.txt 2>err.txt
if grep -q $'\r' err.txt || grep -q 'keys/s' err.txt; then
  fail "a progress line went to a stderr that is no terminal: $(cat err.txt)"
fi
echo "progress_test: $lines progress lines on a terminal, none elsewhere"
