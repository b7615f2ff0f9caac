#include "base/window_look.h"

#include <string.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "port/cpu.h"

namespace zivra {
namespace {

#if ZIVRA_X86

const int32_t kWords = 64;  // 256 places a window
const int32_t kPlaces = 4 * kWords;
const int32_t kN = 6;  // "needle"
const size_t kStride = kPlaces + 64;
const int kWindows = 4;  // two a round, in turns

// The look over the windows for words words, as the lanes take it.
__attribute__((target("avx2"))) bool Hit(
    const std::vector<unsigned char>& windows, int32_t words) {
  WindowLook look(kStride, "needle", kN);
  look.Aim(windows.data());
  __m256i seen = look.Start();
  for (int32_t i = 0; i < words; i += 4) seen = look.Round(seen);
  look.End(seen, words);
  return look.hit;
}

// The windows, the last one ending right after the bytes that the look
// may read, so that a read beyond them is caught.
std::vector<unsigned char> Windows() {
  return std::vector<unsigned char>((kWindows - 1) * kStride + kPlaces + kN - 1,
                                    'a');
}

TEST(WindowLookTest, SeesEveryNulAndCandidateOfEachWindow) {
  if (BestVectorKind() < kAvx2) GTEST_SKIP() << "this processor lacks AVX2";
  const std::string nul(1, '\0');
  // What goes at a place of one window, and whether the look must see it.
  struct Case {
    std::string what;
    int32_t place;
    bool seen;
  } cases[] = {
      {"", 0, false},            // nothing planted
      {nul, 0, true},            // a NUL in the first place,
      {nul, 31, true},           // at the end of a block,
      {nul, 32, true},           // at the start of the next one,
      {nul, kPlaces - 1, true},  // in the last place looked at
      {nul, kPlaces, false},     // and just past it
      {"n", 100, false},         // the first byte alone,
      {"     e", 100, false},    // the last byte alone,
      {"n    e", 100, true},     // both: a candidate, if no match
      {"needle", 0, true},
      {"needle", kPlaces - 1, true},  // one that runs past the last place
  };
  for (int k = 0; k < kWindows; ++k) {
    for (const Case& c : cases) {
      std::vector<unsigned char> windows = Windows();
      memcpy(windows.data() + k * kStride + c.place, c.what.data(),
             c.what.size());
      EXPECT_EQ(Hit(windows, kWords), c.seen)
          << "window " << k << ", \"" << c.what << "\" at " << c.place;
    }
  }
  // Words that are no multiple of eight leave places unlooked at.
  EXPECT_TRUE(Hit(Windows(), kWords - 4));
}

#endif  // ZIVRA_X86

}  // namespace
}  // namespace zivra
