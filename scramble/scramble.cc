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

namespace {

// Seeds random with path's key. Out of line, so that Scramble and ScrambleAt
// share one copy of the seeding: the copy costs 300 bytes of the DLL. Into
// the caller's generator, not returned by value: on i686 the returned copy
// made a 16-byte Scramble 7 per cent slower.
__attribute__((noinline)) void Seed(MotherRandom* random, const String& path) {
  random->Init(PathKey(path));
}

// The lanes' kind, asked of the processor only where the lanes may run:
// a short buffer is the serial loop's, and the question costs it a call.
inline LaneKind LanesFor(int32_t count) {
  return count >= kLaneThreshold ? BestLaneKind() : kNoLanes;
}

}  // namespace

void Scramble(const String& path, char* bytes, int32_t count) {
  if (count <= 0) return;
  MotherRandom random;
  Seed(&random, path);
  unsigned char* p = reinterpret_cast<unsigned char*>(bytes);
  XorKeystream(&random, p, p, count, LanesFor(count));
}

void ScrambleAt(const String& path, char* bytes, int32_t count, uint64_t offset) {
  if (count <= 0) return;
  MotherRandom random;
  Seed(&random, path);
  JumpAhead(&random, offset / 4);
  unsigned char* p = reinterpret_cast<unsigned char*>(bytes);
  int32_t within = static_cast<int32_t>(offset % 4);
  if (within != 0) {
    // The output that holds the offset, from its byte number within on.
    uint32_t a = random.Next() >> (8 * within);
    for (; within < 4 && count > 0; ++within, --count, a >>= 8) {
      *p++ ^= static_cast<unsigned char>(a);
    }
  }
  XorKeystream(&random, p, p, count, LanesFor(count));
}

ScrambleCursor::ScrambleCursor(const String& path) { Seed(&random_, path); }

void ScrambleCursor::Copy(const char* from, char* to, int32_t count) {
  XorKeystream(&random_, reinterpret_cast<const unsigned char*>(from),
               reinterpret_cast<unsigned char*>(to), count, LanesFor(count));
}

}  // namespace zivra
