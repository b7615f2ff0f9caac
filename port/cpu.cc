#include "port/cpu.h"

#include <stdint.h>

#if ZIVRA_X86
#include <cpuid.h>
#endif

namespace zivra {

namespace {

// The registers' states that the operating system saves (XCR0): SSE and
// AVX for AVX2; with the AVX-512 opmask and both halves of the ZMM
// registers for AVX-512.
const uint32_t kAvxStates = 0x6;
const uint32_t kAvx512States = 0xE6;

VectorKind DetectVectorKind() {
#if ZIVRA_X86
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || (d & bit_SSE2) == 0) return kNoVector;
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return kSse2;
  uint32_t xcr0_low, xcr0_high;
  __asm__ volatile("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & kAvxStates) != kAvxStates) return kSse2;
  if (__get_cpuid_max(0, nullptr) < 7) return kSse2;
  __cpuid_count(7, 0, a, b, c, d);
  if ((b & bit_AVX2) == 0) return kSse2;
  if ((xcr0_low & kAvx512States) != kAvx512States || (b & bit_AVX512F) == 0 ||
      (b & bit_AVX512BW) == 0) {
    return kAvx2;
  }
  return (b & bit_AVX512IFMA) != 0 && (c & bit_AVX512VBMI) != 0 ? kIfma
                                                                : kAvx512;
#else
  return kNoVector;
#endif
}

int g_machineVectorKind;

}  // namespace

int g_bestVectorKind;

VectorKind MachineVectorKind() {
  int kind = g_machineVectorKind;
  if (kind == 0) g_machineVectorKind = kind = DetectVectorKind();
  return static_cast<VectorKind>(kind);
}

VectorKind BestVectorKind() {
  int kind = g_bestVectorKind;
  if (kind == 0) g_bestVectorKind = kind = MachineVectorKind();
  return static_cast<VectorKind>(kind);
}

bool ForceVectorKind(VectorKind kind) {
  if (kind < kNoVector || kind > MachineVectorKind()) return false;
  g_bestVectorKind = kind;
  return true;
}

}  // namespace zivra
