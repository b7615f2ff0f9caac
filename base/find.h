// The search of a content that ends at its first NUL byte, with vectors
// where the processor has them: one look at each byte, for the NUL and for
// the needle together.
#ifndef ZIVRA_BASE_FIND_H_
#define ZIVRA_BASE_FIND_H_

#include <stdint.h>

#include "port/cpu.h"

namespace zivra {

// Where the n bytes of needle (n > 0, none of them NUL) first occur among
// the first length bytes of text before their first NUL byte, or -1; *end,
// set only when it is not found, is the place of that NUL, or length. The
// FindPadding(n) bytes after the text must be readable, whatever they hold:
// the vectors run to the text's end and mask off what lies past it. kind is
// one that BestVectorKind allows; a kind wider than AVX2 runs the AVX2 scan.
int32_t FindBeforeNulWith(VectorKind kind, const char* text, int32_t length,
                          const char* needle, int32_t n, int32_t* end);

inline int32_t FindPadding(int32_t n) { return n + 32; }

inline int32_t FindBeforeNul(const char* text, int32_t length,
                             const char* needle, int32_t n, int32_t* end) {
  return FindBeforeNulWith(BestVectorKind(), text, length, needle, n, end);
}

}  // namespace zivra

#endif  // ZIVRA_BASE_FIND_H_
