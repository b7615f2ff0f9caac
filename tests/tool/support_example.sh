#!/usr/bin/env bash
# support_example.sh WORK DOC TOOL...: runs the worked example of the
# support chapter in DOC as a user would, with TOOL... as zivra-scramble,
# and checks that each command prints what the chapter shows ("..." ends
# what a command shows).
set -uo pipefail
work=$1 doc=$2; shift 2
tool=("$@")
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
zivra-scramble() { "${tool[@]}" "$@" 2>/dev/null; }

block=$(awk '/<!-- example: support -->/ { on = 1; next }
             on && /^```console/ { inside = 1; next }
             inside && /^```/ { exit }
             inside { print }' "$doc")
[ -n "$block" ] || { echo "support_example: no example in $doc" >&2; exit 1; }

failures=0 commands=0 command= expected=()
check() {
  [ -z "$command" ] && return
  commands=$((commands + 1))
  local got shown=() line i=0
  got=$(eval "$command" | tr -d '\r')
  mapfile -t shown <<<"$got"
  for line in "${expected[@]}"; do
    if [ "$line" = "..." ]; then return; fi
    if [ "${shown[$i]-}" != "$line" ]; then
      echo "FAIL: $command" >&2
      echo "  line $((i + 1)): '${shown[$i]-}'" >&2
      echo "  the chapter:  '$line'" >&2
      failures=$((failures + 1))
      return
    fi
    i=$((i + 1))
  done
}
while IFS= read -r line; do
  if [[ $line == '$ '* ]]; then
    check
    command=${line#\$ } expected=()
  else
    expected+=("$line")
  fi
done <<<"$block"
check
echo "support example: $commands commands, $failures differ from the chapter"
[ "$failures" -eq 0 ] && [ "$commands" -ge 4 ]
