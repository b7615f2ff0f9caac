#!/usr/bin/env bash
# demo.sh DIST BUILD: builds the demo installer against the release folder
# DIST as a Unicode installer (NSIS's default), runs it silently under wine
# in a 64-bit prefix of its own, prints what it did and the scrambled file
# it left, read back with zivra-scramble; then builds it as a byte-text and
# as a 64-bit installer and shows that they leave the same bytes.
set -euo pipefail
dist=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$build/demo
prefix=$work/wineprefix
rm -rf "$work"
mkdir -p "$work"
# A 64-bit prefix runs the 32-bit installers too.
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
wine=/usr/lib/wine/wine64

echo "== a fresh wine prefix with two editions registered for the user"
"$wine" wineboot -i >/dev/null 2>&1 || true
for key in "Zivra Studio 2026" "Zivra Home"; do
  "$wine" reg add "HKCU\\Software\\$key" /f >/dev/null
  echo "   HKCU\\Software\\$key"
done

build_demo() {  # build_demo NAME [TARGET COMMAND]
  local name=$1; shift
  makensis -V2 ${1:+"-X$1"} \
    "-X!addplugindir /x86-unicode $dist/Plugins/x86-unicode" \
    "-X!addplugindir /x86-ansi $dist/Plugins/x86-ansi" \
    "-X!addplugindir /amd64-unicode $dist/Plugins/amd64-unicode" \
    "-X!addincludedir $dist/Include" "-DOUTFILE=$work/$name.exe" "$here/demo.nsi"
}

echo "== makensis examples/demo.nsi (Unicode, NSIS's default)"
build_demo demo-installer
echo "== wine demo-installer.exe /S"
"$wine" "$work/demo-installer.exe" /S
wineserver -w
tr -d '\r' < "$work/demo-result.txt" | sed 's/^/   /'

text=$(cat "$work/demo-pathtext.txt")
rest=${text#?:\\}
file=$prefix/drive_c/${rest//\\//}
echo "== the file on disk: $(stat -c %s "$file") bytes, scrambled"
od -An -tx1 "$file" | sed 's/^/  /'
echo "== zivra-scramble show --as '$text' editions.dat"
echo "   \"$("$dist/zivra-scramble-linux-x86_64/zivra-scramble" show --as "$text" "$file")\""

cp "$file" "$work/unicode.dat"
for build in "x86-ansi:Unicode false" "amd64-unicode:Target amd64-unicode"; do
  name=${build%%:*}
  echo "== the same installer built with '${build#*:}', run afresh"
  build_demo "demo-$name" "${build#*:}"
  rm -f "$file"
  "$wine" "$work/demo-$name.exe" /S
  wineserver -w
  cp "$file" "$work/$name.dat"
  if cmp -s "$work/unicode.dat" "$work/$name.dat"; then
    echo "   $name wrote the same $(stat -c %s "$file") bytes as the Unicode build"
  else
    echo "   $name wrote other bytes:" >&2
    od -An -tx1 "$work/$name.dat" >&2
    exit 1
  fi
done
