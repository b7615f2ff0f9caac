#include "scramble/lanes.h"

#include <stddef.h>

#if defined(__i386__) || defined(__x86_64__)
#define ZIVRA_X86_LANES 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace zivra {

namespace {

#if ZIVRA_X86_LANES

// The 32-bit Windows ABI promises a 4-byte aligned stack only; the vector
// code realigns its own frame, whatever the caller left.
#if defined(__i386__)
#define ZIVRA_REALIGN __attribute__((force_align_arg_pointer))
#else
#define ZIVRA_REALIGN
#endif

// Vectors a kernel keeps in flight: enough to cover the multiply's latency
// on one lane's chain of steps, few enough that the state stays in the
// registers (eight on the 32-bit target, sixteen on the 64-bit one).
#if defined(__x86_64__)
const int kSse2Vectors = 4;
const int kAvx2Vectors = 3;
#else
const int kSse2Vectors = 4;
const int kAvx2Vectors = 2;
#endif

// A lane's generator, rearranged for the vector step. With x the newest
// output and c the carry, sum holds c:x, and the products that later steps
// add are summed ahead: r1 = a2*x1 + a3*x2 + a4*x3 (the next step's),
// r2 = a3*x1 + a4*x2 and r3 = a4*x1. A step is then
//   sum' = a1*x + r1 + (sum >> 32), r1' = a2*x + r2, r2' = a3*x + r3,
//   r3' = a4*x
// with x the low half of sum: pmuludq reads only the low halves, so sum
// needs no masking. Every value stays below 2^63 + 2^46.
struct LaneState {
  uint64_t sum, r1, r2, r3;
};

LaneState Rearranged(const MotherRandom& g) {
  LaneState s;
  s.sum = uint64_t{g.carry} << 32 | g.x0;
  s.r1 = uint64_t{kMotherA2} * g.x1 + uint64_t{kMotherA3} * g.x2 +
         uint64_t{kMotherA4} * g.x3;
  s.r2 = uint64_t{kMotherA3} * g.x1 + uint64_t{kMotherA4} * g.x2;
  s.r3 = uint64_t{kMotherA4} * g.x1;
  return s;
}

__attribute__((target("sse2"), always_inline)) inline void Xor16(unsigned char* p, __m128i k) {
  __m128i* at = reinterpret_cast<__m128i*>(p);
  _mm_storeu_si128(at, _mm_xor_si128(_mm_loadu_si128(at), k));
}

// Two lanes a vector. Each round takes four steps, then turns the four
// sums of each lane into its next 16 keystream bytes.
template <int V>
__attribute__((target("sse2"))) ZIVRA_REALIGN void Sse2Lanes(
    const MotherRandom* starts, unsigned char* bytes, int32_t lane_words) {
  __m128i sum[V], r1[V], r2[V], r3[V];
  for (int v = 0; v < V; ++v) {
    LaneState a = Rearranged(starts[2 * v]), b = Rearranged(starts[2 * v + 1]);
    sum[v] = _mm_set_epi64x(static_cast<int64_t>(b.sum), static_cast<int64_t>(a.sum));
    r1[v] = _mm_set_epi64x(static_cast<int64_t>(b.r1), static_cast<int64_t>(a.r1));
    r2[v] = _mm_set_epi64x(static_cast<int64_t>(b.r2), static_cast<int64_t>(a.r2));
    r3[v] = _mm_set_epi64x(static_cast<int64_t>(b.r3), static_cast<int64_t>(a.r3));
  }
  const __m128i a1 = _mm_set1_epi32(kMotherA1), a2 = _mm_set1_epi32(kMotherA2);
  const __m128i a3 = _mm_set1_epi32(kMotherA3), a4 = _mm_set1_epi32(kMotherA4);
  const size_t stride = static_cast<size_t>(lane_words) * 4;
  for (int32_t i = 0; i < lane_words; i += 4) {
    __m128i out[4][V];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
#pragma GCC unroll 4
      for (int v = 0; v < V; ++v) {
        __m128i x = sum[v];
        __m128i carried = _mm_add_epi64(r1[v], _mm_srli_epi64(x, 32));
        sum[v] = _mm_add_epi64(_mm_mul_epu32(x, a1), carried);
        r1[v] = _mm_add_epi64(_mm_mul_epu32(x, a2), r2[v]);
        r2[v] = _mm_add_epi64(_mm_mul_epu32(x, a3), r3[v]);
        r3[v] = _mm_mul_epu32(x, a4);
        out[k][v] = sum[v];
      }
    }
    unsigned char* p = bytes + static_cast<size_t>(i) * 4;
#pragma GCC unroll 4
    for (int v = 0; v < V; ++v) {
      // Low halves of the first lane's sums, then of the second's.
      __m128i s01 = _mm_unpacklo_epi32(out[0][v], out[1][v]);
      __m128i s23 = _mm_unpacklo_epi32(out[2][v], out[3][v]);
      __m128i t01 = _mm_unpackhi_epi32(out[0][v], out[1][v]);
      __m128i t23 = _mm_unpackhi_epi32(out[2][v], out[3][v]);
      Xor16(p + (2 * v) * stride, _mm_unpacklo_epi64(s01, s23));
      Xor16(p + (2 * v + 1) * stride, _mm_unpacklo_epi64(t01, t23));
    }
  }
}

// Four lanes a vector, the same rounds; each 128-bit half holds two lanes.
template <int V>
__attribute__((target("avx2"))) ZIVRA_REALIGN void Avx2Lanes(
    const MotherRandom* starts, unsigned char* bytes, int32_t lane_words) {
  __m256i sum[V], r1[V], r2[V], r3[V];
  for (int v = 0; v < V; ++v) {
    LaneState s[4];
    for (int l = 0; l < 4; ++l) s[l] = Rearranged(starts[4 * v + l]);
#define ZIVRA_GATHER(field)                                                   \
  _mm256_set_epi64x(static_cast<int64_t>(s[3].field), static_cast<int64_t>(s[2].field), \
                    static_cast<int64_t>(s[1].field), static_cast<int64_t>(s[0].field))
    sum[v] = ZIVRA_GATHER(sum);
    r1[v] = ZIVRA_GATHER(r1);
    r2[v] = ZIVRA_GATHER(r2);
    r3[v] = ZIVRA_GATHER(r3);
#undef ZIVRA_GATHER
  }
  const __m256i a1 = _mm256_set1_epi32(kMotherA1), a2 = _mm256_set1_epi32(kMotherA2);
  const __m256i a3 = _mm256_set1_epi32(kMotherA3), a4 = _mm256_set1_epi32(kMotherA4);
  const size_t stride = static_cast<size_t>(lane_words) * 4;
  for (int32_t i = 0; i < lane_words; i += 4) {
    __m256i out[4][V];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
#pragma GCC unroll 4
      for (int v = 0; v < V; ++v) {
        __m256i x = sum[v];
        __m256i carried = _mm256_add_epi64(r1[v], _mm256_srli_epi64(x, 32));
        sum[v] = _mm256_add_epi64(_mm256_mul_epu32(x, a1), carried);
        r1[v] = _mm256_add_epi64(_mm256_mul_epu32(x, a2), r2[v]);
        r2[v] = _mm256_add_epi64(_mm256_mul_epu32(x, a3), r3[v]);
        r3[v] = _mm256_mul_epu32(x, a4);
        out[k][v] = sum[v];
      }
    }
    unsigned char* p = bytes + static_cast<size_t>(i) * 4;
#pragma GCC unroll 4
    for (int v = 0; v < V; ++v) {
      __m256i s01 = _mm256_unpacklo_epi32(out[0][v], out[1][v]);
      __m256i s23 = _mm256_unpacklo_epi32(out[2][v], out[3][v]);
      __m256i t01 = _mm256_unpackhi_epi32(out[0][v], out[1][v]);
      __m256i t23 = _mm256_unpackhi_epi32(out[2][v], out[3][v]);
      __m256i even = _mm256_unpacklo_epi64(s01, s23);  // lanes 0 and 2
      __m256i odd = _mm256_unpacklo_epi64(t01, t23);   // lanes 1 and 3
      Xor16(p + (4 * v) * stride, _mm256_castsi256_si128(even));
      Xor16(p + (4 * v + 1) * stride, _mm256_castsi256_si128(odd));
      Xor16(p + (4 * v + 2) * stride, _mm256_extracti128_si256(even, 1));
      Xor16(p + (4 * v + 3) * stride, _mm256_extracti128_si256(odd, 1));
    }
  }
}

LaneKind DetectLaneKind() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || (d & bit_SSE2) == 0) return kNoLanes;
  // AVX2 needs the processor's instructions and the operating system's
  // saving of the YMM registers, which xgetbv reports.
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return kSse2Lanes;
  uint32_t xcr0_low, xcr0_high;
  __asm__ volatile("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & 6) != 6) return kSse2Lanes;
  if (__get_cpuid_max(0, nullptr) < 7) return kSse2Lanes;
  __cpuid_count(7, 0, a, b, c, d);
  return (b & bit_AVX2) != 0 ? kAvx2Lanes : kSse2Lanes;
}

#else  // no x86

const int kSse2Vectors = 0;
const int kAvx2Vectors = 0;

LaneKind DetectLaneKind() { return kNoLanes; }

#endif

// -1 until the first call finds the kind.
int g_bestLaneKind = -1;

}  // namespace

LaneKind BestLaneKind() {
  if (g_bestLaneKind < 0) g_bestLaneKind = DetectLaneKind();
  return static_cast<LaneKind>(g_bestLaneKind);
}

int LaneCount(LaneKind kind) {
  switch (kind) {
    case kSse2Lanes:
      return 2 * kSse2Vectors;
    case kAvx2Lanes:
      return 4 * kAvx2Vectors;
    default:
      return 0;
  }
}

void XorLanes(LaneKind kind, const MotherRandom* starts, unsigned char* bytes,
              int32_t lane_words) {
#if ZIVRA_X86_LANES
  if (kind == kAvx2Lanes) {
    Avx2Lanes<kAvx2Vectors>(starts, bytes, lane_words);
  } else if (kind == kSse2Lanes) {
    Sse2Lanes<kSse2Vectors>(starts, bytes, lane_words);
  }
#else
  (void)kind;
  (void)starts;
  (void)bytes;
  (void)lane_words;
#endif
}

}  // namespace zivra
