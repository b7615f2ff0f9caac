#!/usr/bin/env bash
# contention.sh DIST WORK PREFIX: several installers at once, byte-text and
# UTF-16 ones, append texts of their own to one file while another writes
# it, each installer with a TEMP of its own, so that their plug-in folders
# cannot collide. No command may fail, every state read meanwhile and the
# last one must be one that some order of the commands gives, and no append
# after the last write may be lost.
set -uo pipefail
dist=$1 work=$2 prefix=$3
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
orders=$here/../orders.awk
tool=$dist/zivra-scramble-linux-x86_64/zivra-scramble
appends=15 writes=6
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "contention: $*" >&2; exit 1; }

. "$here/contention/harness.sh"
build contender
start() { start_installer contender "$@"; }  # start WHO WIDTH MODE COUNT

appenders=(p01 p02 p03 p04)
key=$(windows "$work/shared.dat")  # the installers' path text
check=(awk -v "appenders=${appenders[*]}" -v "appends=$appends" -v writer=w00
       -v "writes=$writes" -f "$orders")
# Installers of other tests must not start meanwhile: they share the
# prefix, and this holds their lock.
exec 9>"$prefix.installers.lock"
flock 9
start p01 ansi append $appends
start p02 unicode append $appends
start p03 ansi append $appends
start p04 unicode append $appends
start w00 ansi write $writes
states=0 status=0
while kill -0 "${pids[@]}" 2>/dev/null; do
  plain=$("$tool" show --as "$key" "$work/shared.dat" 2>/dev/null) || continue
  states=$((states + 1))
  printf '%s' "$plain" | "${check[@]}" -v complete=0 >&2 || status=1
done
for pid in "${pids[@]}"; do wait "$pid" || fail "an installer exited with $?"; done
flock -u 9
[ "$status" = 0 ] || fail "a state that no order of the commands gives"

for who in "${appenders[@]}" w00; do
  out=$work/$who.out
  [ -f "$out" ] || fail "$who did not finish"
  [ "$(sed -n 1p "$out")" = 0 ] || fail "$who: $(sed -n 1p "$out") commands failed"
  [ "$(sed -n 2p "$out")" = "$key" ] ||
    fail "$who used the path text $(sed -n 2p "$out")"
  plugins=$(sed -n 3p "$out")
  [ "${plugins%\\*}" = "$(windows "$work/temp/$who")" ] ||
    fail "$who made its plug-in folder in $plugins, not in its own TEMP"
done
plain=$("$tool" show --as "$key" "$work/shared.dat") ||
  fail "shared.dat does not decode"
printf '%s' "$plain" | "${check[@]}" -v complete=1 >&2 || fail "texts were lost"
names=$(cd "$work" && ls | grep -v -e '^contender-' -e '\.out$' -e '^temp$' | tr '\n' ' ')
[ "$names" = "shared.dat " ] || fail "files beside it: $names"
echo "contention: 5 installers (2 byte-text, 2 UTF-16 appending $appends texts each," \
  "one writing $writes times) at once, $states states read, 0 commands failed," \
  "texts lost: 0"
