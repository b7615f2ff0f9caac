#!/usr/bin/env bash
# run.sh TARGET DIST WINE_RUN PREFIX WORK SCRIPT.nsi [CHECKS]
# Compiles an installer script for TARGET (x86-ansi, x86-unicode or
# amd64-unicode) against the release folder DIST (its plug-in and include
# folders), runs the installer silently under wine and checks what it did
# with the files named after the script in CHECKS (by default the script's
# own folder):
#   NAME.expected       the bytes the installer must write to NAME.out
#                       beside itself
#   NAME.check          a bash script run afterwards as
#                       NAME.check WORK PREFIX TOOL WINE_RUN, TOOL being the
#                       release's own Linux zivra-scramble, with
#                       ZIVRA_TARGET and WORK_INSTALLER (the installer) set
#   NAME.compile-error  makensis must refuse the script with this text
set -euo pipefail
target=$1 dist=$2 wine_run=$3 prefix=$4 work=$5 script=$6
name=$(basename "$script" .nsi)
checks=${7:-$(dirname "$script")}
work=$work/$target/$name
rm -rf "$work" && mkdir -p "$work"
export ZIVRA_TARGET=$target

case $target in
  x86-ansi) choose="Unicode false" ;;
  x86-unicode) choose="Unicode true" ;;
  amd64-unicode) choose="Target amd64-unicode" ;;
  *) echo "run.sh: unknown target $target" >&2; exit 2 ;;
esac
plugins=()
for t in x86-ansi x86-unicode amd64-unicode; do
  plugins+=("-X!addplugindir /$t $dist/Plugins/$t")
done
compile=(makensis -V2 -NOCD "-X$choose" "${plugins[@]}"
         "-X!addincludedir $dist/Include"
         "-X!addincludedir $(cd "$(dirname "$0")" && pwd)"
         "-DOUTFILE=$work/$name.exe" "$script")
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
  echo "$name ($target): refused at compile time, as it must be"
  exit 0
fi
"${compile[@]}"
rc=0
# One installer at a time per prefix: installers started in the same
# moment can pick the same name for their plug-in folder under %TEMP%, and
# the loser aborts with exit code 2. The lock is held through the checks
# too, since the scripts of the targets sharing a prefix use the same
# files there.
exec 8>"$prefix.installers.lock"
flock 8
"$wine_run" "$prefix" "$work/$name.exe" /S || rc=$?
if [ "$rc" != 0 ]; then
  echo "$name: the installer exited with $rc" >&2
  [ -f "$work/$name.out" ] && { echo "$name: it wrote" >&2; od -c "$work/$name.out" >&2; }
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
  WORK_INSTALLER=$work/$name.exe bash "$checks/$name.check" "$work" "$prefix" \
    "$dist/zivra-scramble-linux-x86_64/zivra-scramble" "$wine_run"
fi
echo "$name ($target): ok"
