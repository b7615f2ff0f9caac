#!/usr/bin/env bash
# bench.sh OUT NATIVE_BENCH WIN32_BUILD [WIN64_BUILD]: runs each build's
# benchmarks (the Windows ones under wine) and gathers their figures, with
# the stripped DLLs' sizes, in OUT/summary.txt. Exits 1 when a budget is
# missed.
set -euo pipefail
out=$1 native=$2 win32=$3 win64=${4:-}
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
dll_budget=32768

echo "== native (Google Benchmark)"
"$native" "$out/native.txt" | tee "$out/native.log"
echo
echo "== win32 (i686), under wine"
(cd "$win32/bin/x86-ansi" &&
  "$here/wine-run.sh" "$win32/wineprefix" zivra_bench.exe "$out/win32.txt") |
  tr -d '\r' | tee "$out/win32.log"
echo
echo "== win32 (i686, unicode), under wine"
(cd "$win32/bin/x86-unicode" &&
  "$here/wine-run.sh" "$win32/wineprefix" zivra_bench.exe "$out/win32u.txt") |
  tr -d '\r' | tee "$out/win32u.log"
logs=("$out/native.log" "$out/win32.log" "$out/win32u.log")
summaries=("$out/native.txt" "$out/win32.txt" "$out/win32u.txt")
if [ -n "$win64" ]; then
  echo
  echo "== win64 (x86-64), under wine"
  (cd "$win64/bin/amd64-unicode" &&
    "$here/wine64-run.sh" "$win64/wineprefix" zivra_bench.exe "$out/win64.txt") |
    tr -d '\r' | tee "$out/win64.log"
  logs+=("$out/win64.log")
  summaries+=("$out/win64.txt")
fi

# The key search of the tool, native and (if built) the Windows one.
echo
echo "== key search, native"
"$(dirname "$native")/zivra_key_search_bench" "$out/key_search_native.txt" native_ |
  tee "$out/key_search_native.log" || true
logs+=("$out/key_search_native.log")
summaries+=("$out/key_search_native.txt")
if [ -n "$win64" ] && [ -f "$win64/bin/zivra_key_search_bench.exe" ]; then
  echo
  echo "== key search, win64 (x86-64), under wine"
  (cd "$win64/bin" &&
    "$here/wine64-run.sh" "$win64/wineprefix" zivra_key_search_bench.exe \
      "$out/key_search_win64.txt" win64_) | tr -d '\r' | tee "$out/key_search_win64.log" || true
  logs+=("$out/key_search_win64.log")
  summaries+=("$out/key_search_win64.txt")
fi

# recover with and without --codepage, against the ASCII scan.
echo
echo "== recover, native"
bash "$here/recover_bench.sh" "$(dirname "$native")/zivra-scramble" "$out/recover_native.txt" |
  tee "$out/recover_native.log" || true
logs+=("$out/recover_native.log")
summaries+=("$out/recover_native.txt")

dlls=("$win32/bin/x86-ansi" "$win32/bin/x86-unicode")
[ -n "$win64" ] && dlls+=("$win64/bin/amd64-unicode")
cat "${summaries[@]}" | tr -d '\r' > "$out/summary.txt"
sizes=()
for dir in "${dlls[@]}"; do
  size=$(stat -c %s "$dir/ZivraNsisPlugin.dll")
  verdict=met
  [ "$size" -le "$dll_budget" ] || verdict=MISSED
  name="dll_stripped_bytes_$(basename "$dir")"
  echo "$name $size" >> "$out/summary.txt"
  sizes+=("$(printf '%-44s %14s  %-24s %s' "$name" "$size" "<= $dll_budget" "$verdict")")
done

# Every budget of every build, in one table, and where the files were.
echo
echo "== file system of the benchmarks' folder: $(df -T "${TMPDIR:-/tmp}" | awk 'NR==2 {print $2}'), $(nproc) cores"
echo
echo "== budgets"
grep -hE ' (met|MISSED|skipped)$' "${logs[@]}" | sed 's/^/  /'
printf '  %s\n' "${sizes[@]}"
echo "summary: $out/summary.txt"
! { grep -qhE ' MISSED$' "${logs[@]}" || printf '%s\n' "${sizes[@]}" | grep -q MISSED; }
