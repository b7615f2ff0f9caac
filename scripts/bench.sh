#!/usr/bin/env bash
# bench.sh OUT NATIVE_BENCH WIN32_BUILD: runs both builds' benchmarks and
# gathers their figures, with the stripped DLL's size, in OUT/summary.txt.
set -euo pipefail
out=$1 native=$2 win32=$3
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)

echo "== native (Google Benchmark)"
"$native" "$out/native.txt"
echo
echo "== win32, under wine"
(cd "$win32/bin" && "$here/wine-run.sh" "$win32/wineprefix" zivra_bench.exe "$out/win32.txt")

dll=$win32/bin/ZivraNsisPlugin.dll
size=$(stat -c %s "$dll")
{
  cat "$out/native.txt" "$out/win32.txt"
  echo "dll_stripped_bytes $size"
} > "$out/summary.txt"
verdict=met
[ "$size" -le 16384 ] || verdict=MISSED
echo
printf '%-44s %14s  %-24s %s\n' dll_stripped_bytes "$size" "<= 16384" "$verdict"
echo "summary: $out/summary.txt"
