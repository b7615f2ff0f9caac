#include "scramble/scramble.h"

#include "scramble/mother_random.h"

namespace zivra {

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
  for (int32_t i = 0; i < whole; i += 4) {
    uint32_t a = random.Next();
    p[i] ^= static_cast<unsigned char>(a);
    p[i + 1] ^= static_cast<unsigned char>(a >> 8);
    p[i + 2] ^= static_cast<unsigned char>(a >> 16);
    p[i + 3] ^= static_cast<unsigned char>(a >> 24);
  }
  if (whole < count) {
    // The last output covers the remaining one to three bytes.
    uint32_t a = random.Next();
    for (int32_t i = whole; i < count; ++i, a >>= 8) {
      p[i] ^= static_cast<unsigned char>(a);
    }
  }
}

}  // namespace zivra
