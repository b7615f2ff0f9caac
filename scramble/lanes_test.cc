#include "scramble/lanes.h"

#include <string.h>

#include <string>
#include <vector>

#include "fuzz/keystream_reference.h"
#include "gtest/gtest.h"
#include "scramble/avx2_lanes.h"
#include "scramble/mother_random.h"

namespace zivra {
namespace {

std::string Name(VectorKind kind) { return kind == kAvx2 ? "avx2" : "sse2"; }

class LanesTest : public ::testing::TestWithParam<VectorKind> {
 protected:
  void SetUp() override {
    if (GetParam() > BestLaneKind()) GTEST_SKIP() << "this processor lacks it";
  }
};

// The serial keystream of a generator seeded with seed, words words long.
std::vector<unsigned char> Serial(uint32_t seed, int32_t words) {
  const std::string bytes = reference::Keystream(
      reference::Mother(seed), 4 * static_cast<size_t>(words));
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// From no words to a few rounds of every lane, the smallest stretches
// included: the lanes cover two or more whole rounds of every stretch or
// nothing, leave fewer than a round a lane to the caller when they cover
// any, and leave the generator right after what they covered.
TEST_P(LanesTest, SmallestStretchesGiveTheSerialKeystream) {
  const int lanes = LaneCount(GetParam());
  for (int32_t words = 0; words <= 16 * lanes + 3; ++words) {
    std::vector<unsigned char> want = Serial(5381, words + 1);
    std::vector<unsigned char> bytes(want.size(), 0);
    MotherRandom random(5381);
    int32_t done =
        XorLanes(GetParam(), &random, bytes.data(), bytes.data(), words);
    ASSERT_EQ(done % (4 * lanes), 0) << words;
    if (words >= 8 * lanes) {
      ASSERT_LT(words - done, 4 * lanes) << words;
    } else {
      ASSERT_EQ(done, 0) << words;
    }
    EXPECT_EQ(memcmp(bytes.data(), want.data(), 4 * static_cast<size_t>(done)),
              0)
        << words << " words";
    // The next output is the first that the lanes did not cover.
    uint32_t next = random.Next();
    uint32_t expected;
    memcpy(&expected, want.data() + 4 * static_cast<size_t>(done), 4);
    EXPECT_EQ(next, expected) << words << " words";
  }
}

// A look that records what the lanes called, wherever they call it: on
// their copy of it or on the original.
struct Calls {
  int starts = 0, rounds = 0, ends = 0;
  int32_t words = -1;
};
struct RecordingLook {
  Calls* calls;
#if ZIVRA_X86
  __attribute__((target("avx2"), always_inline)) __m256i Start() {
    ++calls->starts;
    return _mm256_setzero_si256();
  }
  __attribute__((target("avx2"), always_inline)) __m256i Round(__m256i seen) {
    ++calls->rounds;
    return seen;
  }
  __attribute__((target("avx2"), always_inline)) void End(__m256i, int32_t w) {
    ++calls->ends;
    calls->words = w;
  }
#endif
};

// Lanes that look call the look once at the start, once a round and once
// at the end, and hand its state back; the keystream is the same with a
// look, with a null one, and without. Lanes that do not look call nothing.
TEST_P(LanesTest, LookRunsOnceARoundAndLeavesTheKeystream) {
  const int32_t kWords = 24;
  LaneRun runs[3];
  int32_t stretch = 0;
  for (LaneRun& run : runs) {
    MotherRandom random(99);
    stretch = StartLanes(GetParam(), &random, 4 * kWords * kMaxLanes, &run);
  }
  ASSERT_GE(stretch, kWords);
  size_t bytes = static_cast<size_t>(stretch) * 4;
  std::vector<unsigned char> from(bytes * runs[0].lanes, 0x5a);
  std::vector<unsigned char> looked(from.size()), unlooked(from.size()),
      plain(from.size());
  Calls calls;
  RecordingLook look = {&calls};
  RunLanesLooking(&runs[0], from.data(), bytes, looked.data(), bytes, kWords,
                  &look);
  RunLanesLooking(&runs[1], from.data(), bytes, unlooked.data(), bytes, kWords,
                  static_cast<RecordingLook*>(nullptr));
  RunLanes(&runs[2], from.data(), bytes, plain.data(), bytes, kWords);
  EXPECT_EQ(looked, plain);
  EXPECT_EQ(unlooked, plain);
  const bool looks = LanesLook(GetParam());
  EXPECT_EQ(calls.starts, looks ? 1 : 0);
  EXPECT_EQ(calls.rounds, looks ? kWords / 4 : 0);
  EXPECT_EQ(calls.ends, looks ? 1 : 0);
  EXPECT_EQ(calls.words, looks ? kWords : -1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LanesTest, ::testing::Values(kSse2, kAvx2),
                         [](const ::testing::TestParamInfo<VectorKind>& info) {
                           return Name(info.param);
                         });

}  // namespace
}  // namespace zivra
