// The AVX2 lanes' kernel, a template over the look that they take while
// they run. Look is a class with three members that the kernel inlines:
// Start() gives the look's first vector, Round(seen) looks once a round of
// four words and gives the next, and End(seen, words) closes the look on
// the caller's object. The look reads only memory that the run does not
// write. Lanes that do not look (LanesLook), and a null look, call none.
#ifndef ZIVRA_SCRAMBLE_AVX2_LANES_H_
#define ZIVRA_SCRAMBLE_AVX2_LANES_H_

#include <stddef.h>
#include <stdint.h>

#include "port/cpu.h"
#include "scramble/lanes.h"
#include "scramble/mother_random.h"

#if ZIVRA_X86
#include <immintrin.h>
#endif

namespace zivra {

// Vectors a kernel keeps in flight (none without x86). A lane's chain of
// steps waits on the multiply's latency, so more vectors run faster while
// their state fits the registers; but each doubles the kernel's code, and
// the DLLs must keep within their size cap (the dll_size tests): one each.
#if ZIVRA_X86
const int kSse2Vectors = 1;
const int kAvx2Vectors = 1;
#else
const int kSse2Vectors = 0;
const int kAvx2Vectors = 0;
#endif
static_assert(4 * kAvx2Vectors <= kMaxLanes && 2 * kSse2Vectors <= kMaxLanes,
              "a run holds every lane of each kind");

// With every x and the carry below 2^32, a step's sum is at most
// (a1 + a2 + a3 + a4 + 1) * (2^32 - 1), and the r's less: no value of the
// vector step wraps.
constexpr bool kStepFits =
    uint64_t{kMotherA1} + kMotherA2 + kMotherA3 + kMotherA4 + 1 <=
    UINT64_MAX / 0xFFFFFFFFu;
static_assert(kStepFits, "the lanes' step stays within 64 bits");

#if ZIVRA_X86

// The multipliers, spread from a general register rather than loaded from
// a constant pool: the 32-bit DLL then needs no relocations for them.
__attribute__((target("avx2"), always_inline)) inline __m256i Broadcast256(
    uint32_t k) {
  __asm__("" : "+r"(k));
  return _mm256_broadcastd_epi32(_mm_cvtsi32_si128(static_cast<int>(k)));
}

// to[0..16) = from[0..16) XOR k.
__attribute__((target("sse2"), always_inline)) inline void Xor16(
    const unsigned char* from, unsigned char* to, __m128i k) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_xor_si128(bytes, k));
}

// Each kernel restates MotherRandom::Next in its own vector form, on a
// lane's rearranged generator (see LaneRun), with a_k the kMotherAk:
//   sum' = a1*x + r1 + (sum >> 32), r1' = a2*x + r2, r2' = a3*x + r3,
//   r3' = a4*x
// with x the low half of sum: pmuludq reads only the low halves, so sum
// needs no masking. Every value fits 64 bits (kStepFits). Each round takes
// four steps, then turns the four sums of each lane into its next 16
// keystream bytes.
//
// Four lanes a vector; each 128-bit half holds two lanes. A look, where
// the lanes take one and look is not null, runs a copy of itself beside
// the steps, so that its state stays in registers; End is the original's.
// mine is set from *look before any use, which the compiler cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
template <int V, class Look>
__attribute__((target("avx2"))) ZIVRA_REALIGN void Avx2Lanes(
    LaneRun* s, const unsigned char* from, size_t from_stride,
    unsigned char* to, size_t to_stride, int32_t words, Look* look) {
  __m256i sum[V], r1[V], r2[V], r3[V];
  for (int v = 0; v < V; ++v) {
    sum[v] =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s->sum + 4 * v));
    r1[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s->r1 + 4 * v));
    r2[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s->r2 + 4 * v));
    r3[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s->r3 + 4 * v));
  }
  const __m256i a1 = Broadcast256(kMotherA1), a2 = Broadcast256(kMotherA2);
  const __m256i a3 = Broadcast256(kMotherA3), a4 = Broadcast256(kMotherA4);
  constexpr bool kLooks = LanesLook(kAvx2);
  const bool looking = kLooks && look != nullptr;
  Look mine;
  __m256i seen = _mm256_setzero_si256();
  if constexpr (kLooks) {
    if (looking) {
      mine = *look;
      seen = mine.Start();
    }
  }
  for (int32_t i = 0; i < words; i += 4) {
    if constexpr (kLooks) {
      if (looking) seen = mine.Round(seen);
    }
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
    const size_t at = static_cast<size_t>(i) * 4;
    const unsigned char* f = from + at;
    unsigned char* p = to + at;
#pragma GCC unroll 4
    for (int v = 0; v < V; ++v) {
      __m256i s01 = _mm256_unpacklo_epi32(out[0][v], out[1][v]);
      __m256i s23 = _mm256_unpacklo_epi32(out[2][v], out[3][v]);
      __m256i t01 = _mm256_unpackhi_epi32(out[0][v], out[1][v]);
      __m256i t23 = _mm256_unpackhi_epi32(out[2][v], out[3][v]);
      __m256i even = _mm256_unpacklo_epi64(s01, s23);  // lanes 0 and 2
      __m256i odd = _mm256_unpacklo_epi64(t01, t23);   // lanes 1 and 3
      Xor16(f + (4 * v) * from_stride, p + (4 * v) * to_stride,
            _mm256_castsi256_si128(even));
      Xor16(f + (4 * v + 1) * from_stride, p + (4 * v + 1) * to_stride,
            _mm256_castsi256_si128(odd));
      Xor16(f + (4 * v + 2) * from_stride, p + (4 * v + 2) * to_stride,
            _mm256_extracti128_si256(even, 1));
      Xor16(f + (4 * v + 3) * from_stride, p + (4 * v + 3) * to_stride,
            _mm256_extracti128_si256(odd, 1));
    }
  }
  for (int v = 0; v < V; ++v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s->sum + 4 * v), sum[v]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s->r1 + 4 * v), r1[v]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s->r2 + 4 * v), r2[v]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s->r3 + 4 * v), r3[v]);
  }
  if constexpr (kLooks) {
    if (looking) look->End(seen, words);
  }
  // Built for size, the compiler leaves this out; without it the SSE code
  // that runs next, ours or the caller's, pays for the dirty upper halves.
  _mm256_zeroupper();
}
#pragma GCC diagnostic pop

#endif  // ZIVRA_X86

// RunLanes with a look of any class.
template <class Look>
void RunLanesLooking(LaneRun* run, const unsigned char* from,
                     size_t from_stride, unsigned char* to, size_t to_stride,
                     int32_t words, Look* look) {
#if ZIVRA_X86
  if constexpr (LanesLook(kAvx2)) {
    if (run->kind == kAvx2) {
      Avx2Lanes<kAvx2Vectors>(run, from, from_stride, to, to_stride, words,
                              look);
      return;
    }
  }
#endif
  (void)look;
  RunLanes(run, from, from_stride, to, to_stride, words);
}

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_AVX2_LANES_H_
