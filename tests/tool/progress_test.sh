#!/usr/bin/env bash
# progress_test.sh WORK TOOL: a key scan of more than a second shows one
# progress line on a terminal's stderr, redrawn in place, and cleared when
# the scan ends, here by Ctrl-C once the line is up; nothing when stderr is
# no terminal. The terminal is a pty that script(1) provides; standard
# output goes to a file, so what the pty records is stderr alone.
set -euo pipefail
work=$1 tool=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
fail() { echo "progress_test: $*" >&2; exit 1; }

"$tool" write --as 'C:\Users\Kim\AppData\Roaming\Zivra\editions.dat' \
  editions.dat ' Pro Studio Ultimate Enterprise Home Max'
# One thread: the whole scan takes seconds on any machine. Two scans at
# once: into a file first, then on the pty, whose shell leaves its process
# id and becomes the tool. By the time the pty shows its line, both have
# run for more than a second.
"$tool" recover --threads 1 --top 1 editions.dat >plain.txt 2>err.txt &
plain_pid=$!
script -q -f -e -c "bash -c 'echo \$\$ >tool.pid; exec \"$tool\" recover --threads 1 --top 1 editions.dat >out.txt'" \
  pty.log >/dev/null </dev/null &
script_pid=$!
for ((i = 0; i < 300; i++)); do
  grep -q 'keys/s' pty.log 2>/dev/null && break
  sleep 0.05
done
[ -s tool.pid ] || fail "the scan did not start"
kill -INT "$(cat tool.pid)" "$plain_pid"
wait "$script_pid" || true
wait "$plain_pid" || true
lines=$(tr '\r' '\n' <pty.log | grep -cE '^ *[0-9.]+% .*keys/s .* s left' || true)
[ "$lines" -ge 1 ] || fail "no progress line on the terminal: $(od -c pty.log | head)"
# Cleared: after the last line drawn, a carriage return, blanks, and a
# carriage return again, before the scan's closing counts.
tr -d '\n' <pty.log | grep -qE $'s left *\r +\r[0-9]+ of [0-9]+ keys tried' ||
  fail "the progress line was not cleared: $(od -c pty.log | tail -5)"
grep -q 'stopped early' pty.log || fail "the scan was not stopped: $(tail -c 300 pty.log)"

grep -q 'stopped early' err.txt || fail "the scan into a file was not stopped: $(cat err.txt)"
grep -q '(.*, 1 thread)' err.txt || fail "one thread named otherwise: $(cat err.txt)"
if grep -q $'\r' err.txt || grep -q 'keys/s' err.txt; then
  fail "a progress line went to a stderr that is no terminal: $(cat err.txt)"
fi
echo "progress_test: $lines progress lines on a terminal, none elsewhere"
