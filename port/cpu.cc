#include "port/cpu.h"

#include <stdint.h>

#if ZIVRA_X86
#include <cpuid.h>
#endif

namespace zivra {

namespace {

VectorKind DetectVectorKind() {
#if ZIVRA_X86
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || (d & bit_SSE2) == 0) return kNoVector;
  // AVX2 needs the processor's instructions and the operating system's
  // saving of the YMM registers, which xgetbv reports.
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return kSse2;
  uint32_t xcr0_low, xcr0_high;
  __asm__ volatile("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & 6) != 6) return kSse2;
  if (__get_cpuid_max(0, nullptr) < 7) return kSse2;
  __cpuid_count(7, 0, a, b, c, d);
  return (b & bit_AVX2) != 0 ? kAvx2 : kSse2;
#else
  return kNoVector;
#endif
}

}  // namespace

int g_bestVectorKind;

VectorKind BestVectorKind() {
  int kind = g_bestVectorKind;
  if (kind == 0) g_bestVectorKind = kind = DetectVectorKind();
  return static_cast<VectorKind>(kind);
}

}  // namespace zivra
