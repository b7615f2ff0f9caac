#!/usr/bin/env bash
# wine64-run.sh PREFIX PROGRAM [ARGS...]: wine-run.sh in a 64-bit prefix.
WINEARCH=win64 exec "$(dirname "$0")/wine-run.sh" "$@"
