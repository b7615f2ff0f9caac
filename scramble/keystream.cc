#include "scramble/keystream.h"

#include <string.h>

namespace zivra {

namespace {

// Combines four bytes with one output, its least significant byte first.
inline void XorWord(unsigned char* p, uint32_t a) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // On a little-endian machine a word's first byte is its least
  // significant one.
  uint32_t word;
  memcpy(&word, p, 4);
  word ^= a;
  memcpy(p, &word, 4);
#else
  p[0] ^= static_cast<unsigned char>(a);
  p[1] ^= static_cast<unsigned char>(a >> 8);
  p[2] ^= static_cast<unsigned char>(a >> 16);
  p[3] ^= static_cast<unsigned char>(a >> 24);
#endif
}

// The serial loop over whole words. The generator is a local copy: its
// address never escapes, so it stays in registers while the bytes, which
// could otherwise alias it, are written.
void XorWords(MotherRandom* state, unsigned char* p, int32_t words) {
  MotherRandom random = *state;
  int32_t i = 0;
  // Four outputs a round: the generator's four kept values then rotate
  // through registers without moves.
  for (; i + 4 <= words; i += 4) {
    XorWord(p + 4 * i, random.Next());
    XorWord(p + 4 * i + 4, random.Next());
    XorWord(p + 4 * i + 8, random.Next());
    XorWord(p + 4 * i + 12, random.Next());
  }
  for (; i < words; ++i) XorWord(p + 4 * i, random.Next());
  *state = random;
}

// In place: the serial loop after the lanes, alone in its function, so
// that the loop of short buffers keeps its registers.
void XorInPlace(MotherRandom* random, unsigned char* bytes, int32_t count,
                VectorKind kind) {
  int32_t words = count / 4;
  int32_t done =
      count >= kLaneThreshold ? XorLanes(kind, random, bytes, bytes, words) : 0;
  XorWords(random, bytes + 4 * done, words - done);
  if (count % 4 != 0) {
    uint32_t a = random->Next();
    for (int32_t i = words * 4; i < count; ++i, a >>= 8) {
      bytes[i] ^= static_cast<unsigned char>(a);
    }
  }
}

}  // namespace

void XorKeystream(MotherRandom* random, const unsigned char* from,
                  unsigned char* to, int32_t count, VectorKind kind) {
  if (count <= 0) return;
  if (from == to) return XorInPlace(random, to, count, kind);
  // From a copy: the lanes read one buffer and write the other; the rest,
  // a few rounds of them or a short buffer, is moved over and done in
  // place by the same serial loop.
  int32_t done = count >= kLaneThreshold
                     ? 4 * XorLanes(kind, random, from, to, count / 4)
                     : 0;
  memcpy(to + done, from + done, static_cast<size_t>(count - done));
  XorInPlace(random, to + done, count - done, kNoVector);
}

}  // namespace zivra
