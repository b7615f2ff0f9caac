#!/usr/bin/env bash
# package_test.sh ZIP WORK WINE_RUN PREFIX: unpacks the release zip over a
# copy of the NSIS installation, as a user does, then builds and runs an
# example with plain makensis: no plug-in or include folder given.
set -euo pipefail
zip=$1 work=$2 wine_run=$3 prefix=$4
nsis_data=$(makensis -HDRINFO | tr ',' '\n' | sed -n 's/^PREFIX_DATA=//p')
rm -rf "$work" && mkdir -p "$work"
cp -r "$nsis_data" "$work/nsis"
(cd "$work/nsis" && unzip -qo "$zip")
for f in Plugins/x86-ansi/ZivraNsisPlugin.dll Include/ZivraNsisPlugin.nsh \
         Examples/ZivraNsisPlugin/write.nsi Docs/ZivraNsisPlugin/README.md \
         Bin/zivra-scramble Bin/zivra-scramble.exe; do
  [ -f "$work/nsis/$f" ] || { echo "package: $f is missing" >&2; exit 1; }
done
NSISDIR=$work/nsis makensis -V2 "-DOUTFILE=$work/example.exe" \
  "$work/nsis/Examples/ZivraNsisPlugin/query_editions.nsi"
# One installer at a time per prefix, as in run.sh.
flock "$prefix.installers.lock" "$wine_run" "$prefix" "$work/example.exe" /S
echo "package: $(basename "$zip") unpacked over NSIS builds and runs its examples"
