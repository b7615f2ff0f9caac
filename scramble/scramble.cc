#include "scramble/scramble.h"

#include <string.h>

#include "scramble/mother_random.h"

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

}  // namespace

uint32_t PathKey(const String& path) {
  // Folding each byte while hashing gives the key of path.ToLower() without
  // allocating the copy.
  uint32_t h = 5381;
  for (int32_t i = 0; i < path.length; ++i) {
    char b = path.data[i];
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + ('a' - 'A'));
    if (b == '\\') b = '/';
    int32_t v = static_cast<int8_t>(b);
    h = h * 33u + static_cast<uint32_t>(v);
  }
  return h;
}

void Scramble(const String& path, char* bytes, int32_t count) {
  if (count <= 0) return;
  MotherRandom random(PathKey(path));
  unsigned char* p = reinterpret_cast<unsigned char*>(bytes);
  int32_t whole = count & ~3;
  int32_t i = 0;
  // Four outputs a round: the generator's four kept values then rotate
  // through registers without moves.
  for (; i + 16 <= whole; i += 16) {
    XorWord(p + i, random.Next());
    XorWord(p + i + 4, random.Next());
    XorWord(p + i + 8, random.Next());
    XorWord(p + i + 12, random.Next());
  }
  for (; i < whole; i += 4) XorWord(p + i, random.Next());
  if (whole < count) {
    // The last output covers the remaining one to three bytes.
    uint32_t a = random.Next();
    for (; i < count; ++i, a >>= 8) {
      p[i] ^= static_cast<unsigned char>(a);
    }
  }
}

}  // namespace zivra
