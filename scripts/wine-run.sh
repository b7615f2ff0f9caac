#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under wine in
# the throw-away prefix PREFIX, creating the prefix on first use. Nothing
# touches ~/.wine. WINEARCH=win64 in the environment makes a 64-bit prefix
# and runs the program with the 64-bit loader; the default is win32.
# A prefix that cannot be made, or a wine without its preloader, exits 125,
# apart from any program's code.
set -euo pipefail
prefix=$1; shift
# wine takes only an absolute prefix.
[[ $prefix = /* ]] || prefix=$PWD/$prefix
export WINEPREFIX=$prefix WINEARCH=${WINEARCH:-win32} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Debian's wine command always picks the 32-bit loader when it is there.
loader=wine preloader=/usr/lib/wine/wine-preloader
[ "$WINEARCH" = win64 ] && loader=/usr/lib/wine/wine64 preloader=$loader-preloader
# Without its preloader a loader now and then finds the page of the shared
# user data already taken by a Linux library, and exits 1 silently: a
# program that seems to fail at random.
if [ ! -x "$preloader" ]; then
  echo "wine-run.sh: $preloader is missing: run scripts/install-toolchain.sh" >&2
  exit 125
fi

# Whether the prefix runs a program and hands back its exit code.
usable() {
  local rc=0
  "$loader" cmd /c exit 7 >/dev/null 2>&1 || rc=$?
  [ "$rc" = 7 ]
}

mkdir -p "$prefix"
(
  flock 9
  [ -f "$prefix/.ready" ] && exit 0
  # wineboot returns before the prefix's first processes are done with it,
  # and on a loaded machine it can come back with a prefix that does not
  # run programs yet: the prefix counts as made once a program runs in it,
  # and a failed one is made afresh, once.
  for attempt in 1 2; do
    "$loader" wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
    if usable; then
      touch "$prefix/.ready"
      exit 0
    fi
    echo "wine-run.sh: $prefix runs no program (attempt $attempt)" >&2
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$prefix/drive_c" "$prefix/dosdevices" "$prefix"/*.reg \
      "$prefix/.update-timestamp"
  done
  exit 125
) 9>"$prefix.lock" || exit 125
exec "$loader" "$@"
