#!/usr/bin/env bash
# run.sh DIST WINE_RUN PREFIX WORK SCRIPT.nsi [CHECKS]
# Compiles an installer script against the release folder DIST (its plug-in
# and include folders), runs the installer silently under wine and checks
# what it did with the files named after the script in CHECKS (by default
# the script's own folder):
#   NAME.expected       the bytes the installer must write to NAME.out
#                       beside itself
#   NAME.check          a bash script run afterwards as
#                       NAME.check WORK PREFIX TOOL, TOOL being the release's
#                       own Linux zivra-scramble
#   NAME.compile-error  makensis must refuse the script with this text
set -euo pipefail
dist=$1 wine_run=$2 prefix=$3 work=$4 script=$5
name=$(basename "$script" .nsi)
checks=${6:-$(dirname "$script")}
work=$work/$name
rm -rf "$work" && mkdir -p "$work"

compile=(makensis -V2 -NOCD "-X!addplugindir /x86-ansi $dist/Plugins/x86-ansi"
         "-X!addincludedir $dist/Include" "-DOUTFILE=$work/$name.exe" "$script")
if [ -f "$checks/$name.compile-error" ]; then
  if "${compile[@]}" >"$work/makensis.log" 2>&1; then
    echo "$name: makensis accepted a script it must refuse" >&2
    exit 1
  fi
  grep -qF -- "$(cat "$checks/$name.compile-error")" "$work/makensis.log" || {
    echo "$name: makensis refused it, but not with the expected message:" >&2
    cat "$work/makensis.log" >&2
    exit 1
  }
  echo "$name: refused at compile time, as it must be"
  exit 0
fi
"${compile[@]}"
rc=0
# One installer at a time per prefix: installers started in the same
# moment can pick the same name for their plug-in folder under %TEMP%, and
# the loser aborts with exit code 2.
flock "$prefix.installers.lock" "$wine_run" "$prefix" "$work/$name.exe" /S || rc=$?
if [ "$rc" != 0 ]; then
  echo "$name: the installer exited with $rc" >&2
  exit 1
fi

if [ -f "$checks/$name.expected" ] &&
   ! cmp -s "$checks/$name.expected" "$work/$name.out"; then
  echo "$name: the installer wrote" >&2
  od -c "$work/$name.out" >&2 || echo "(nothing)" >&2
  echo "$name: expected" >&2
  od -c "$checks/$name.expected" >&2
  exit 1
fi
if [ -f "$checks/$name.check" ]; then
  bash "$checks/$name.check" "$work" "$prefix" "$dist/Bin/zivra-scramble"
fi
echo "$name: ok"
