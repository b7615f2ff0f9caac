#include "scramble/lanes.h"

#include <stddef.h>

#include "port/cpu.h"
#include "scramble/jump.h"

#if ZIVRA_X86
#include <immintrin.h>
#endif

namespace zivra {

namespace {

#if ZIVRA_X86

// Vectors a kernel keeps in flight. A lane's chain of steps waits on the
// multiply's latency, so more vectors run faster while their state fits the
// registers; but each doubles the kernel's code, which the DLLs' size
// budget feels. One each: measured against the scalar loop of the same
// build, AVX2 then runs 4.7 times it natively and 6 times on the 32-bit
// target, whose scalar loop is slower (two vectors: 6.5 natively, for 500
// more bytes), SSE2 2.5 times natively (two: 3.3).
const int kSse2Vectors = 1;
const int kAvx2Vectors = 1;
static_assert(4 * kAvx2Vectors <= kMaxLanes && 2 * kSse2Vectors <= kMaxLanes,
              "a run holds every lane of each kind");

const bool kLanesLook = LanesLook(kAvx2Lanes);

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
__attribute__((target("sse2"), always_inline)) inline __m128i Broadcast128(uint32_t k) {
  __asm__("" : "+r"(k));
  return _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(k)), 0);
}

__attribute__((target("avx2"), always_inline)) inline __m256i Broadcast256(uint32_t k) {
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
// needs no masking. Every value stays below 2^63 + 2^46.
//
// Two lanes a vector. Each round takes four steps, then turns the four
// sums of each lane into its next 16 keystream bytes.
template <int V>
__attribute__((target("sse2"))) ZIVRA_REALIGN void Sse2Lanes(
    LaneRun* s, const unsigned char* from, size_t from_stride, unsigned char* to,
    size_t to_stride, int32_t words) {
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

// Four lanes a vector, the same step and rounds; each 128-bit half holds
// two lanes.
// A filter's look takes 32 bytes of the first two windows in one round and
// of the last two in the next, as a byte that is 0 just where the place
// holds a NUL or both of the needle's bytes: min((a ^ first) | (b ^ last),
// a). The least of them all is 0 if any is.
template <int V>
__attribute__((target("avx2"))) ZIVRA_REALIGN void Avx2Lanes(
    LaneRun* s, const unsigned char* from, size_t from_stride, unsigned char* to,
    size_t to_stride, int32_t words, LaneFilter* filter) {
  __m256i sum[V], r1[V], r2[V], r3[V];
  for (int v = 0; v < V; ++v) {
    sum[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s->sum + 4 * v));
    r1[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s->r1 + 4 * v));
    r2[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s->r2 + 4 * v));
    r3[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s->r3 + 4 * v));
  }
  const __m256i a1 = Broadcast256(kMotherA1), a2 = Broadcast256(kMotherA2);
  const __m256i a3 = Broadcast256(kMotherA3), a4 = Broadcast256(kMotherA4);
  __m256i least = _mm256_setzero_si256();
  // The windows of this round's pair, and of the next round's.
  const unsigned char *pair = nullptr, *next = nullptr;
  size_t stride = 0, n1 = 0;
  if (kLanesLook && filter != nullptr) {
    least = _mm256_cmpeq_epi8(least, least);
    stride = filter->stride;
    n1 = static_cast<size_t>(filter->n - 1);
    pair = filter->text;
    next = pair + 2 * stride;
  }
  for (int32_t i = 0; i < words; i += 4) {
    if (kLanesLook && filter != nullptr) {
      // The needle's bytes spread anew each round, from memory, for the
      // registers that the lanes' own state needs: held across the loop,
      // they pushed two of its values to the stack.
      const unsigned char* bytes = &filter->first;
      __asm__("" : "+r"(bytes));
      const __m256i first = _mm256_set1_epi8(static_cast<char>(bytes[0]));
      const __m256i last = _mm256_set1_epi8(static_cast<char>(bytes[1]));
      const unsigned char* w = pair;
#pragma GCC unroll 2
      for (int k = 0; k < 2; ++k, w += stride) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + n1));
        __m256i both = _mm256_or_si256(_mm256_xor_si256(a, first),
                                       _mm256_xor_si256(b, last));
        least = _mm256_min_epu8(least, _mm256_min_epu8(both, a));
      }
      const unsigned char* later = pair + 32;
      pair = next;
      next = later;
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
  if (kLanesLook && filter != nullptr) {
    filter->hit = (words & 7) != 0 ||
                  _mm256_movemask_epi8(_mm256_cmpeq_epi8(
                      least, _mm256_setzero_si256())) != 0;
  }
  // Built for size, the compiler leaves this out; without it the SSE code
  // that runs next, ours or the caller's, pays for the dirty upper halves.
  _mm256_zeroupper();
}

#else  // no x86

const int kSse2Vectors = 0;
const int kAvx2Vectors = 0;

#endif

}  // namespace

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

int32_t StartLanes(LaneKind kind, MotherRandom* random, int32_t words,
                   LaneRun* run) {
  int lanes = LaneCount(kind);
  int32_t lane_words = lanes > 0 ? (words / lanes) & ~3 : 0;
  if (lane_words == 0) return 0;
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
              LaneFilter* filter) {
  if (filter != nullptr) filter->hit = true;  // unless the lanes look
#if ZIVRA_X86
  if (run->kind == kAvx2Lanes) {
    Avx2Lanes<kAvx2Vectors>(run, from, from_stride, to, to_stride, words, filter);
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
#endif
}

int32_t XorLanes(LaneKind kind, MotherRandom* random, const unsigned char* from,
                 unsigned char* to, int32_t words) {
  LaneRun run;
  int32_t lane_words = StartLanes(kind, random, words, &run);
  if (lane_words == 0) return 0;
  size_t stride = static_cast<size_t>(lane_words) * 4;
  RunLanes(&run, from, stride, to, stride, lane_words, nullptr);
  return lane_words * run.lanes;
}

}  // namespace zivra
