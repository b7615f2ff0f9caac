#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under wine in
# the throw-away prefix PREFIX, creating the prefix on first use. Nothing
# touches ~/.wine. WINEARCH=win64 in the environment makes a 64-bit prefix
# and runs the program with the 64-bit loader; the default is win32.
set -euo pipefail
prefix=$1; shift
export WINEPREFIX=$prefix WINEARCH=${WINEARCH:-win32} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Debian's wine command always picks the 32-bit loader when it is there.
loader=wine
[ "$WINEARCH" = win64 ] && loader=/usr/lib/wine/wine64
mkdir -p "$prefix"
(
  flock 9
  if [ ! -f "$prefix/.ready" ]; then
    "$loader" wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    touch "$prefix/.ready"
  fi
) 9>"$prefix.lock"
exec "$loader" "$@"
