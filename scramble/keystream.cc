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

}  // namespace

void XorKeystream(MotherRandom* random, const unsigned char* from,
                  unsigned char* to, int32_t count, LaneKind kind) {
  if (count <= 0) return;
  int32_t words = count / 4;
  int32_t done =
      count >= kLaneThreshold ? XorLanes(kind, random, from, to, words) : 0;
  // The rest, at most a few rounds of the lanes or a short buffer, is
  // copied over and scrambled in place: the serial loop stays the one
  // in-place loop, whose speed short buffers feel.
  unsigned char* rest = to + 4 * done;
  if (to != from) memcpy(rest, from + 4 * done, static_cast<size_t>(count - 4 * done));
  XorWords(random, rest, words - done);
  if (count % 4 != 0) {
    uint32_t a = random->Next();
    for (int32_t i = words * 4; i < count; ++i, a >>= 8) {
      to[i] ^= static_cast<unsigned char>(a);
    }
  }
}

}  // namespace zivra
