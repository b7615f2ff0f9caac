#!/usr/bin/env bash
# simd_check.sh OBJDUMP [--no-sse-baseline] OBJECT...: checks the vector
# code of a Windows build's module objects. AVX code lies only in the AVX2
# kernels (the lanes and the search's scan), which run where cpuid and
# xgetbv allow it, and moves no 32-byte value aligned: 64-bit Windows code
# cannot realign its stack past 16 bytes. With --no-sse-baseline (the
# 32-bit target, whose baseline has no SSE2) no code outside the kernels
# and the plain-ASCII check's vector form, which runs only where the
# processor has SSE2, uses a vector register at all.
set -euo pipefail
objdump=$1
shift
strict=0
if [ "${1:-}" = --no-sse-baseline ]; then
  strict=1
  shift
fi
status=0
for object in "$@"; do
  "$objdump" -d --no-show-raw-insn "$object" | awk -v object="$object" -v strict=$strict '
    /^[0-9a-f]+ <.*>:$/ { fn = $2; next }
    /%ymm/ && fn !~ /Avx2(Lanes|Scan)/ { print object ": AVX in " fn ":" $0; bad = 1 }
    /%xmm/ && strict && fn !~ /(Sse2|Avx2)(Lanes|Scan)|PlainAscii64Vectors/ {
      print object ": SSE in " fn ":" $0; bad = 1
    }
    /vmov(dqa|aps|apd)/ && /%ymm/ && /\(/ { print object ": aligned 32-byte move in " fn ":" $0; bad = 1 }
    END { exit bad }' || status=1
done
[ $status -eq 0 ] && echo "simd_check: $# objects clean"
exit $status
