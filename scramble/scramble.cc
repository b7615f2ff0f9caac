#include "scramble/scramble.h"

#include <string.h>

#include "scramble/jump.h"
#include "scramble/keystream.h"
#include "scramble/mother_random.h"

namespace zivra {

// Out of line, also for the seeding below: one copy of the loop, wherever
// it is called from, runs at one alignment, where a copy of its own would
// make a short Scramble faster or slower with the layout of the code.
__attribute__((noinline)) uint32_t PathKey(const String& path) {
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
// share one copy of the seeding; into the caller's generator, since a
// returned copy slows a short Scramble on i686 (make bench shows both).
__attribute__((noinline)) void Seed(MotherRandom* random, const String& path) {
  random->Init(PathKey(path));
}

// The lanes' kind, asked of the processor only where the lanes may run:
// a short buffer is the serial loop's, and the question costs it a call.
inline VectorKind LanesFor(int32_t count) {
  return count >= kLaneThreshold ? BestLaneKind() : kNoVector;
}

}  // namespace

void Scramble(const String& path, char* bytes, int32_t count) {
  if (count <= 0) return;
  MotherRandom random;
  Seed(&random, path);
  unsigned char* p = reinterpret_cast<unsigned char*>(bytes);
  XorKeystream(&random, p, p, count, LanesFor(count));
}

void ScrambleAt(const String& path, char* bytes, int32_t count,
                uint64_t offset) {
  if (count <= 0) return;
  MotherRandom random;
  Seed(&random, path);
  JumpAhead(&random, offset / 4);
  unsigned char* p = reinterpret_cast<unsigned char*>(bytes);
  int32_t within = static_cast<int32_t>(offset % 4);
  if (within != 0) {
    // The output that holds the offset, from its byte number within on,
    // through a word of its own.
    unsigned char word[4] = {0, 0, 0, 0};
    int32_t take = 4 - within < count ? 4 - within : count;
    memcpy(word + within, p, static_cast<size_t>(take));
    XorKeystream(&random, word, word, 4, kNoVector);
    memcpy(p, word + within, static_cast<size_t>(take));
    p += take;
    count -= take;
  }
  XorKeystream(&random, p, p, count, LanesFor(count));
}

StretchCursor::StretchCursor(const String& path, int32_t size,
                             int32_t shortest) {
  Seed(&random_, path);
  int32_t lane_words = StartLanes(LanesFor(size), &random_, size / 4, &run_);
  if (lane_words > 0 && 4 * lane_words < shortest) {
    Seed(&random_, path);  // back to the file's first byte
    lane_words = 0;
  }
  stretches_ = lane_words > 0 ? run_.lanes : 1;
  stretch_bytes_ = lane_words > 0 ? 4 * lane_words : size;
}

void StretchCursor::Copy(const char* file, char* to, int32_t to_stride,
                         int32_t count, WindowLook* look) {
  const unsigned char* from =
      reinterpret_cast<const unsigned char*>(file) + done_;
  unsigned char* into = reinterpret_cast<unsigned char*>(to);
  if (stretches_ > 1) {
    RunLanes(&run_, from, static_cast<size_t>(stretch_bytes_), into,
             static_cast<size_t>(to_stride), count / 4, look);
  } else {
    XorKeystream(&random_, from, into, count, kNoVector);
  }
  done_ += count;
}

void StretchCursor::Tail(const char* file, char* to, int32_t count) {
  // The lanes' start left the generator after the last stretch; one
  // stretch is the whole file, and leaves no tail.
  XorKeystream(&random_,
               reinterpret_cast<const unsigned char*>(file) +
                   static_cast<size_t>(stretches_) * stretch_bytes_,
               reinterpret_cast<unsigned char*>(to), count, kNoVector);
}

}  // namespace zivra
