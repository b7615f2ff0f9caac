#include "scramble/lanes.h"

#include <stddef.h>

#include "base/window_look.h"
#include "port/cpu.h"
#include "scramble/avx2_lanes.h"
#include "scramble/jump.h"

namespace zivra {

namespace {

#if ZIVRA_X86

// Scalar, and out of line: on the 32-bit target each 64-bit product is a
// handful of instructions.
__attribute__((noinline)) void Rearrange(const MotherRandom* starts, int count,
                                         LaneRun* s) {
  for (int l = 0; l < count; ++l) {
    const MotherRandom& g = starts[l];
    s->sum[l] = uint64_t{g.carry} << 32 | g.x0;
    s->r1[l] = uint64_t{kMotherA2} * g.x1 + uint64_t{kMotherA3} * g.x2 +
               uint64_t{kMotherA4} * g.x3;
    s->r2[l] = uint64_t{kMotherA3} * g.x1 + uint64_t{kMotherA4} * g.x2;
    s->r3[l] = uint64_t{kMotherA4} * g.x1;
  }
}

// The multipliers, spread from a general register rather than loaded from
// a constant pool: the 32-bit DLL then needs no relocations for them.
__attribute__((target("sse2"), always_inline)) inline __m128i Broadcast128(
    uint32_t k) {
  __asm__("" : "+r"(k));
  return _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(k)), 0);
}

// The vector step and the rounds of Avx2Lanes, two lanes a vector.
template <int V>
__attribute__((target("sse2"))) ZIVRA_REALIGN void Sse2Lanes(
    LaneRun* s, const unsigned char* from, size_t from_stride,
    unsigned char* to, size_t to_stride, int32_t words) {
  __m128i sum[V], r1[V], r2[V], r3[V];
  for (int v = 0; v < V; ++v) {
    sum[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s->sum + 2 * v));
    r1[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s->r1 + 2 * v));
    r2[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s->r2 + 2 * v));
    r3[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s->r3 + 2 * v));
  }
  const __m128i a1 = Broadcast128(kMotherA1), a2 = Broadcast128(kMotherA2);
  const __m128i a3 = Broadcast128(kMotherA3), a4 = Broadcast128(kMotherA4);
  for (int32_t i = 0; i < words; i += 4) {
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
    const size_t at = static_cast<size_t>(i) * 4;
    const unsigned char* f = from + at;
    unsigned char* p = to + at;
#pragma GCC unroll 4
    for (int v = 0; v < V; ++v) {
      // Low halves of the first lane's sums, then of the second's.
      __m128i s01 = _mm_unpacklo_epi32(out[0][v], out[1][v]);
      __m128i s23 = _mm_unpacklo_epi32(out[2][v], out[3][v]);
      __m128i t01 = _mm_unpackhi_epi32(out[0][v], out[1][v]);
      __m128i t23 = _mm_unpackhi_epi32(out[2][v], out[3][v]);
      Xor16(f + (2 * v) * from_stride, p + (2 * v) * to_stride,
            _mm_unpacklo_epi64(s01, s23));
      Xor16(f + (2 * v + 1) * from_stride, p + (2 * v + 1) * to_stride,
            _mm_unpacklo_epi64(t01, t23));
    }
  }
  for (int v = 0; v < V; ++v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s->sum + 2 * v), sum[v]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s->r1 + 2 * v), r1[v]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s->r2 + 2 * v), r2[v]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s->r3 + 2 * v), r3[v]);
  }
}

#endif  // ZIVRA_X86

}  // namespace

int LaneCount(VectorKind kind) {
  switch (kind) {
    case kSse2:
      return 2 * kSse2Vectors;
    case kAvx2:
      return 4 * kAvx2Vectors;
    default:
      return 0;
  }
}

int32_t StartLanes(VectorKind kind, MotherRandom* random, int32_t words,
                   LaneRun* run) {
  int lanes = LaneCount(kind);
  int32_t lane_words = lanes > 0 ? (words / lanes) & ~3 : 0;
  // The strided jump needs stretches longer than one round.
  if (lane_words <= 4) return 0;
  // states[l] starts lane l; the one after the last lane is where the
  // caller goes on.
  MotherRandom states[kMaxLanes + 1];
  states[0] = *random;
  JumpStrided(*random, static_cast<uint64_t>(lane_words), states + 1, lanes);
  run->kind = kind;
  run->lanes = lanes;
#if ZIVRA_X86
  Rearrange(states, lanes, run);
#endif
  *random = states[lanes];
  return lane_words;
}

void RunLanes(LaneRun* run, const unsigned char* from, size_t from_stride,
              unsigned char* to, size_t to_stride, int32_t words,
              WindowLook* look) {
#if ZIVRA_X86
  if (run->kind == kAvx2) {
    Avx2Lanes<kAvx2Vectors>(run, from, from_stride, to, to_stride, words, look);
  } else {
    Sse2Lanes<kSse2Vectors>(run, from, from_stride, to, to_stride, words);
  }
#else
  (void)run;
  (void)from;
  (void)from_stride;
  (void)to;
  (void)to_stride;
  (void)words;
  (void)look;
#endif
}

int32_t XorLanes(VectorKind kind, MotherRandom* random,
                 const unsigned char* from, unsigned char* to, int32_t words) {
  LaneRun run;
  int32_t lane_words = StartLanes(kind, random, words, &run);
  if (lane_words == 0) return 0;
  size_t stride = static_cast<size_t>(lane_words) * 4;
  RunLanes(&run, from, stride, to, stride, lane_words);
  return lane_words * run.lanes;
}

}  // namespace zivra
