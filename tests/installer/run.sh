#!/usr/bin/env bash
# run.sh DIST WINE_RUN PREFIX WORKDIR SCRIPT.nsi
# Compiles an installer test script against the plug-in in DIST, runs the
# installer silently under wine and compares what it wrote, SCRIPT.out beside
# the installer, with SCRIPT.expected. A script may also come with
# SCRIPT.check, a bash script run afterwards with the work folder as $1.
set -euo pipefail
dist=$1 wine_run=$2 prefix=$3 work=$4 script=$5
name=$(basename "$script" .nsi)
here=$(dirname "$script")
mkdir -p "$work"
rm -f "$work/$name.exe" "$work/$name.out"

makensis -V2 -NOCD "-DPLUGINDIR=$dist/Plugins/x86-ansi" \
  "-DINCLUDEDIR=$dist/Include" "-DOUTFILE=$work/$name.exe" "$script"
"$wine_run" "$prefix" "$work/$name.exe" /S
WINEPREFIX=$prefix wineserver -w

if [ -f "$here/$name.expected" ]; then
  if ! cmp -s "$here/$name.expected" "$work/$name.out"; then
    echo "$name: the installer wrote" >&2
    od -c "$work/$name.out" >&2 || echo "(nothing)" >&2
    echo "$name: expected" >&2
    od -c "$here/$name.expected" >&2
    exit 1
  fi
fi
if [ -f "$here/$name.check" ]; then
  bash "$here/$name.check" "$work" "$prefix"
fi
echo "$name: ok"
