#include "scramble/lanes.h"

#include <string.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "scramble/mother_random.h"

namespace zivra {
namespace {

std::string Name(LaneKind kind) { return kind == kAvx2Lanes ? "avx2" : "sse2"; }

// A filter's look over windows of plain bytes, with the needle "needle",
// while a run of lanes writes the keystream elsewhere.
class LaneFilterTest : public ::testing::TestWithParam<LaneKind> {
 protected:
  static constexpr int32_t kWords = 64;                   // 256 bytes a window
  static constexpr int32_t kPlaces = 4 * kWords;
  static constexpr int32_t kN = 6;                        // "needle"
  static constexpr size_t kStride = kPlaces + 64;

  void SetUp() override {
    if (GetParam() > BestLaneKind()) GTEST_SKIP() << "this processor lacks it";
  }

  // The windows of lanes lanes, the last one ending right after the bytes
  // that the look may read, so that a read beyond them is caught.
  static std::vector<unsigned char> Windows(int lanes) {
    return std::vector<unsigned char>((lanes - 1) * kStride + kPlaces + kN - 1, 'a');
  }

  // Runs the lanes with a look over windows, and checks that the look
  // leaves the keystream as a run without one writes it.
  bool Hit(const std::vector<unsigned char>& windows) {
    LaneRun with, without;
    MotherRandom random(5381), again(5381);
    int32_t stretch = StartLanes(GetParam(), &random, 8 * kWords, &with);
    StartLanes(GetParam(), &again, 8 * kWords, &without);
    EXPECT_GE(stretch, kWords);
    size_t bytes = static_cast<size_t>(stretch) * 4;
    std::vector<unsigned char> from(bytes * with.lanes, 0x5a);
    std::vector<unsigned char> looked(from.size()), plain(from.size());
    LaneFilter filter = {windows.data(), kStride, kN, 'n', 'e', false};
    RunLanes(&with, from.data(), bytes, looked.data(), bytes, kWords, &filter);
    RunLanes(&without, from.data(), bytes, plain.data(), bytes, kWords);
    EXPECT_EQ(memcmp(looked.data(), plain.data(), plain.size()), 0);
    return filter.hit;
  }
};

TEST_P(LaneFilterTest, SeesEveryNulAndCandidateOfEachWindow) {
  const int lanes = LaneCount(GetParam());
  const std::string nul(1, '\0');
  // What goes at a place of one window, and whether the look must see it.
  struct Case {
    std::string what;
    int32_t place;
    bool seen;
  } cases[] = {
      {"", 0, false},               // nothing planted
      {nul, 0, true},               // a NUL in the first place,
      {nul, 31, true},              // at the end of a block,
      {nul, 32, true},              // at the start of the next one,
      {nul, kPlaces - 1, true},     // in the last place looked at
      {nul, kPlaces, false},        // and just past it
      {"n", 100, false},            // the first byte alone,
      {"     e", 100, false},       // the last byte alone,
      {"n    e", 100, true},        // both: a candidate, if no match
      {"needle", 0, true},
      {"needle", kPlaces - 1, true},  // one that runs past the last place
  };
  for (int k = 0; k < lanes; ++k) {
    for (const Case& c : cases) {
      std::vector<unsigned char> windows = Windows(lanes);
      memcpy(windows.data() + k * kStride + c.place, c.what.data(), c.what.size());
      // Lanes that do not look say that they may have seen anything.
      EXPECT_EQ(Hit(windows), c.seen || !LanesLook(GetParam()))
          << "window " << k << ", \"" << c.what << "\" at " << c.place;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LaneFilterTest,
                         ::testing::Values(kSse2Lanes, kAvx2Lanes),
                         [](const ::testing::TestParamInfo<LaneKind>& info) {
                           return Name(info.param);
                         });

}  // namespace
}  // namespace zivra
