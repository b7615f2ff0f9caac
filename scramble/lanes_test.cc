#include "scramble/lanes.h"

#include <string.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "scramble/avx2_lanes.h"
#include "scramble/mother_random.h"

namespace zivra {
namespace {

std::string Name(LaneKind kind) { return kind == kAvx2Lanes ? "avx2" : "sse2"; }

class LanesTest : public ::testing::TestWithParam<LaneKind> {
 protected:
  void SetUp() override {
    if (GetParam() > BestLaneKind()) GTEST_SKIP() << "this processor lacks it";
  }
};

// A look that records what the lanes called.
struct RecordingLook {
  static constexpr bool kLooks = true;
  int starts = 0, rounds = 0, ends = 0;
  int32_t words = -1;
#if ZIVRA_X86
  __attribute__((target("avx2"), always_inline)) __m256i Start() {
    ++starts;
    return _mm256_setzero_si256();
  }
  __attribute__((target("avx2"), always_inline)) __m256i Round(__m256i seen) {
    ++rounds;
    return seen;
  }
  __attribute__((target("avx2"), always_inline)) void End(__m256i, int32_t w) {
    ++ends;
    words = w;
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
  RecordingLook look;
  RunLanesLooking(&runs[0], from.data(), bytes, looked.data(), bytes, kWords, &look);
  RunLanesLooking(&runs[1], from.data(), bytes, unlooked.data(), bytes, kWords,
                  static_cast<RecordingLook*>(nullptr));
  RunLanes(&runs[2], from.data(), bytes, plain.data(), bytes, kWords);
  EXPECT_EQ(looked, plain);
  EXPECT_EQ(unlooked, plain);
  const bool looks = LanesLook(GetParam());
  EXPECT_EQ(look.starts, looks ? 1 : 0);
  EXPECT_EQ(look.rounds, looks ? kWords / 4 : 0);
  EXPECT_EQ(look.ends, looks ? 1 : 0);
  EXPECT_EQ(look.words, looks ? kWords : -1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LanesTest,
                         ::testing::Values(kSse2Lanes, kAvx2Lanes),
                         [](const ::testing::TestParamInfo<LaneKind>& info) {
                           return Name(info.param);
                         });

}  // namespace
}  // namespace zivra
