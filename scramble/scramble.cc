#include "scramble/scramble.h"

#include "scramble/jump.h"
#include "scramble/keystream.h"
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
  ScrambleAt(path, bytes, count, 0);
}

void ScrambleAt(const String& path, char* bytes, int32_t count, uint64_t offset) {
  if (count <= 0) return;
  MotherRandom random(PathKey(path));
  unsigned char* p = reinterpret_cast<unsigned char*>(bytes);
  // Short distances step: a jump costs about as much as a thousand steps.
  uint64_t skipped = offset / 4;
  if (skipped < 1024) {
    for (; skipped > 0; --skipped) random.Next();
  } else {
    JumpAhead(&random, skipped);
  }
  int32_t within = static_cast<int32_t>(offset % 4);
  if (within != 0) {
    // The output that holds the offset, from its byte number within on.
    uint32_t a = random.Next() >> (8 * within);
    int32_t head = count < 4 - within ? count : 4 - within;
    for (int32_t i = 0; i < head; ++i, a >>= 8) p[i] ^= static_cast<unsigned char>(a);
    p += head;
    count -= head;
  }
  XorKeystream(&random, p, count, BestLaneKind());
}

}  // namespace zivra
