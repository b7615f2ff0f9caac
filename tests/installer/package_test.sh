#!/usr/bin/env bash
# package_test.sh ZIP WORK PREFIX PREFIX64: unpacks the release zip over a
# copy of the NSIS installation, as a user does, then builds and runs an
# example for each target with plain makensis: no plug-in or include folder
# given. The 64-bit installer runs in the 64-bit prefix PREFIX64.
set -euo pipefail
zip=$1 work=$2 prefix=$3 prefix64=$4
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
nsis_data=$(makensis -HDRINFO | tr ',' '\n' | sed -n 's/^PREFIX_DATA=//p')
rm -rf "$work" && mkdir -p "$work"
cp -r "$nsis_data" "$work/nsis"
(cd "$work/nsis" && unzip -qo "$zip")
for f in Plugins/x86-ansi/ZivraNsisPlugin.dll Plugins/x86-unicode/ZivraNsisPlugin.dll \
         Plugins/amd64-unicode/ZivraNsisPlugin.dll Include/ZivraNsisPlugin.nsh \
         Examples/ZivraNsisPlugin/write.nsi Examples/ZivraNsisPlugin/uninstall.nsi \
         Docs/ZivraNsisPlugin/README.md Bin/zivra-scramble Bin/zivra-scramble.exe; do
  [ -f "$work/nsis/$f" ] || { echo "package: $f is missing" >&2; exit 1; }
done
# NSIS's default target first, then the other two.
for target in "" "Unicode false" "Target amd64-unicode"; do
  exe=$work/example-${target// /-}.exe
  NSISDIR=$work/nsis makensis -V2 ${target:+"-X$target"} "-DOUTFILE=$exe" \
    "$work/nsis/Examples/ZivraNsisPlugin/query_editions.nsi"
  if [ "$target" = "Target amd64-unicode" ]; then
    run=("$scripts/wine64-run.sh" "$prefix64")
  else
    run=("$scripts/wine-run.sh" "$prefix")
  fi
  # One installer at a time per prefix, as in run.sh.
  flock "${run[1]}.installers.lock" "${run[@]}" "$exe" /S
done
echo "package: $(basename "$zip") unpacked over NSIS builds and runs its example for every target"
