#!/usr/bin/env bash
# demo.sh DIST BUILD: builds the example installer against the release folder
# DIST, runs it silently under wine in a prefix of its own, and prints what
# it did.
set -euo pipefail
dist=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$build/demo
prefix=$work/wineprefix
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

echo "== a fresh wine prefix with two editions registered for the user"
wineboot -i >/dev/null 2>&1 || true
for key in "Zivra Studio 2026" "Zivra Home"; do
  wine reg add "HKCU\\Software\\$key" /f >/dev/null
  echo "   HKCU\\Software\\$key"
done

echo "== makensis examples/demo.nsi"
makensis -V2 "-DPLUGINDIR=$dist/Plugins/x86-ansi" "-DINCLUDEDIR=$dist/Include" \
  "-DOUTFILE=$work/demo-installer.exe" "$here/demo.nsi"

echo "== wine demo-installer.exe /S"
wine "$work/demo-installer.exe" /S
wineserver -w
tr -d '\r' < "$work/demo-result.txt" | sed 's/^/   /'
