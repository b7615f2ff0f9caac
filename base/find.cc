#include "base/find.h"

#include <string.h>

#include "port/cpu.h"

#if ZIVRA_X86
#include <immintrin.h>
#endif

namespace zivra {

namespace {

// The first four bytes at p, as one word.
inline uint32_t Head(const char* p) {
  uint32_t word;
  memcpy(&word, p, sizeof word);
  return word;
}

// One block of places, as the vector scans leave it: bit k of each mask
// stands for the place at + k.
struct Block {
  int32_t at;
  uint32_t candidates;  // the needle's first byte here, its last n - 1 on
  uint32_t nuls;
};

// The candidates from the first whose first four bytes are the needle's,
// when the needle has four: in a text of words like the needle's, most
// candidates are not, and the scans go on past them.
inline uint32_t Sift(const char* text, int32_t at, uint32_t candidates,
                     const char* needle, int32_t n) {
  if (n < 4) return candidates;
  for (; candidates != 0; candidates &= candidates - 1) {
    if (Head(text + at + __builtin_ctz(candidates)) == Head(needle)) break;
  }
  return candidates;
}

#if ZIVRA_X86

// From block->at on, in steps of a vector, to the first block that holds a
// candidate or a NUL, or to the first place at or past limit (masks 0). A
// block reads a vector from its place and one from n - 1 places on, into
// the padding after the text. The full checks of the candidates are the
// caller's: the scans call nothing, so that they hand back a clean vector
// state.
__attribute__((target("sse2"))) ZIVRA_REALIGN void Sse2Scan(const char* text,
                                                            int32_t limit,
                                                            const char* needle,
                                                            int32_t n,
                                                            Block* block) {
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[n - 1]);
  const __m128i zero = _mm_setzero_si128();
  int32_t i = block->at;
  uint32_t candidates = 0, nuls = 0;
  for (; i < limit; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i b =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + n - 1));
    nuls = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, zero)));
    candidates = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    if (nuls != 0 || (candidates = Sift(text, i, candidates, needle, n)) != 0)
      break;
  }
  *block = {i, candidates, nuls};
}

__attribute__((target("avx2"))) ZIVRA_REALIGN void Avx2Scan(const char* text,
                                                            int32_t limit,
                                                            const char* needle,
                                                            int32_t n,
                                                            Block* block) {
  const __m256i first = _mm256_set1_epi8(needle[0]);
  const __m256i last = _mm256_set1_epi8(needle[n - 1]);
  const __m256i zero = _mm256_setzero_si256();
  int32_t i = block->at;
  // Two blocks a step while nothing is in them, with one test for both.
  for (; i + 32 < limit; i += 64) {
    __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
    __m256i a1 =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 32));
    __m256i b0 =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + n - 1));
    __m256i b1 =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + n + 31));
    __m256i hit0 =
        _mm256_or_si256(_mm256_cmpeq_epi8(a0, zero),
                        _mm256_and_si256(_mm256_cmpeq_epi8(a0, first),
                                         _mm256_cmpeq_epi8(b0, last)));
    __m256i hit1 =
        _mm256_or_si256(_mm256_cmpeq_epi8(a1, zero),
                        _mm256_and_si256(_mm256_cmpeq_epi8(a1, first),
                                         _mm256_cmpeq_epi8(b1, last)));
    __m256i hits = _mm256_or_si256(hit0, hit1);
    if (!_mm256_testz_si256(hits, hits)) break;
  }
  uint32_t candidates = 0, nuls = 0;
  for (; i < limit; i += 32) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
    __m256i b =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + n - 1));
    nuls =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero)));
    candidates = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(
        _mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
    if (nuls != 0 || (candidates = Sift(text, i, candidates, needle, n)) != 0)
      break;
  }
  *block = {i, candidates, nuls};
  // The compiler leaves this out of code built for size; without it the
  // SSE code that runs next, ours or the caller's, pays for the dirty
  // upper halves.
  _mm256_zeroupper();
}

#endif  // ZIVRA_X86

}  // namespace

int32_t FindBeforeNulWith(VectorKind kind, const char* text, int32_t length,
                          const char* needle, int32_t n, int32_t* end) {
  int32_t i = 0;
#if ZIVRA_X86
  kind = NarrowestOf(kind, kAvx2);
  if (kind != kNoVector) {
    int32_t width = kind == kAvx2 ? 32 : 16;
    const uint32_t head = n >= 4 ? Head(needle) : 0;
    Block block = {0, 0, 0};
    for (;;) {
      if (kind == kAvx2) {
        Avx2Scan(text, length, needle, n, &block);
      } else {
        Sse2Scan(text, length, needle, n, &block);
      }
      i = block.at;
      uint32_t candidates = block.candidates;
      if (i < length) {
        // No content at the end or past it, and no match that would run
        // past it.
        int32_t left = length - i, starts = length - n + 1 - i;
        if (left < width) block.nuls &= (1u << left) - 1;
        if (starts < width) candidates &= starts > 0 ? (1u << starts) - 1 : 0;
      }
      // Only the places before the first NUL are content.
      if (block.nuls != 0) candidates &= (block.nuls & (0 - block.nuls)) - 1;
      // The first and last bytes match; a NUL inside a candidate fails it,
      // since the needle has none. Most candidates differ in their first
      // four bytes, which are compared here without a call.
      for (; candidates != 0; candidates &= candidates - 1) {
        int32_t at = i + __builtin_ctz(candidates);
        if (n >= 4 && Head(text + at) != head) continue;
        if (memcmp(text + at, needle, static_cast<size_t>(n)) == 0) return at;
      }
      if (block.nuls != 0) {
        i += __builtin_ctz(block.nuls);
        break;
      }
      if (i >= length) {
        i = length;
        break;
      }
      block.at = i + width;
    }
  }
#else
  (void)kind;
#endif
  // Byte by byte without vectors; with them, from the NUL a block found.
  for (; i < length; ++i) {
    if (text[i] == '\0') break;
    if (text[i] == needle[0] && i <= length - n &&
        memcmp(text + i, needle, static_cast<size_t>(n)) == 0) {
      return i;
    }
  }
  *end = i;
  return -1;
}

}  // namespace zivra
