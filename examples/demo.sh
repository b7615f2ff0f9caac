#!/usr/bin/env bash
# demo.sh DIST BUILD: builds the demo installer against the release folder
# DIST, runs it silently under wine in a prefix of its own, and prints what
# it did and the scrambled file it left, read back with zivra-scramble.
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
makensis -V2 "-X!addplugindir /x86-ansi $dist/Plugins/x86-ansi" \
  "-X!addincludedir $dist/Include" "-DOUTFILE=$work/demo-installer.exe" \
  "$here/demo.nsi"

echo "== wine demo-installer.exe /S"
wine "$work/demo-installer.exe" /S
wineserver -w
tr -d '\r' < "$work/demo-result.txt" | sed 's/^/   /'

text=$(cat "$work/demo-pathtext.txt")
rest=${text#?:\\}
file=$prefix/drive_c/${rest//\\//}
echo "== the file on disk: $(stat -c %s "$file") bytes, scrambled"
od -An -tx1 "$file" | sed 's/^/  /'
echo "== zivra-scramble show --as '$text' editions.dat"
echo "   \"$("$dist/Bin/zivra-scramble" show --as "$text" "$file")\""
