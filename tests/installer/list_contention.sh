#!/usr/bin/env bash
# list_contention.sh DIST WORK PREFIX: several installers at once, byte-text
# and UTF-16 ones, add entries of their own to one list and remove some of
# them again (see contention/lister.nsi), each with a TEMP of its own. No
# command may fail; every state read meanwhile holds each entry once, after
# one space, and only the installers' texts; at the end the list holds
# exactly the entries that were added and not removed.
set -uo pipefail
dist=$1 work=$2 prefix=$3
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
tool=$dist/zivra-scramble-linux-x86_64/zivra-scramble
count=12
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "list_contention: $*" >&2; exit 1; }

. "$here/contention/harness.sh"
build lister
start() { start_installer lister "$1" "$2" "$3" "$count"; }  # start WHO WIDTH MODE

# valid: the plain content on standard input holds one space before each
# entry, each entry once, and only the installers' texts.
valid() {
  awk 'BEGIN { RS = "\001" }
    { content = content $0 }
    END {
      if (substr(content, 1, 1) != " ") { print "no space first: " content; exit 1 }
      n = split(substr(content, 2), entry, " ")
      for (i = 1; i <= n; i++) {
        if (entry[i] !~ /^[cd]0[1-3]-[0-9][0-9][0-9]$/) { print "stray text [" entry[i] "] in [" content "]"; exit 1 }
        if (seen[entry[i]]++) { print entry[i] " twice in [" content "]"; exit 1 }
      }
    }'
}

key=$(windows "$work/list.dat")
exec 9>"$prefix.installers.lock"
flock 9
start c01 ansi churn
start c02 unicode churn
start c03 ansi churn
start d01 unicode drain
start d02 ansi drain
states=0 status=0
while kill -0 "${pids[@]}" 2>/dev/null; do
  plain=$("$tool" show --as "$key" "$work/list.dat" 2>/dev/null) || continue
  states=$((states + 1))
  printf '%s' "$plain" | valid >&2 || status=1
done
for pid in "${pids[@]}"; do wait "$pid" || fail "an installer exited with $?"; done
flock -u 9
[ "$status" = 0 ] || fail "a state that no order of the commands gives"

for who in c01 c02 c03 d01 d02; do
  out=$work/$who.out
  [ -f "$out" ] || fail "$who did not finish"
  [ "$(sed -n 1p "$out")" = 0 ] || fail "$who: $(sed -n 1p "$out") commands failed"
  [ "$(sed -n 2p "$out")" = "$key" ] || fail "$who used the path text $(sed -n 2p "$out")"
done
plain=$("$tool" show --as "$key" "$work/list.dat") || fail "list.dat does not decode"
printf '%s' "$plain" | valid >&2 || fail "the last state is malformed"
expected=$(for who in c01 c02 c03; do
  for ((i = 1; i < count; i += 2)); do printf '%s-%03d\n' $who $i; done
done | sort)
got=$(printf '%s' "$plain" | tr ' ' '\n' | sed '/^$/d' | sort)
[ "$got" = "$expected" ] || {
  diff <(echo "$expected") <(echo "$got") >&2
  fail "entries lost or left behind"
}
names=$(cd "$work" && ls | grep -v -e '^lister-' -e '\.out$' -e '^temp$' | tr '\n' ' ')
[ "$names" = "list.dat " ] || fail "files beside it: $names"
echo "list_contention: 5 installers (3 keeping every odd entry of $count, 2 removing" \
  "each one they add) at once, $states states read, 0 commands failed, entries lost: 0"
