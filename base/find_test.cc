#include "base/find.h"

#include <string.h>

#include <random>
#include <string>

#include "gtest/gtest.h"

namespace zivra {
namespace {

// What the search must answer: the content ends at its first NUL, and the
// needle's first place within it.
struct Answer {
  int32_t found, end;
};

Answer Model(const std::string& text, const std::string& needle) {
  size_t nul = text.find('\0');
  std::string content = text.substr(0, nul);
  size_t at = content.find(needle);
  return {at == std::string::npos ? -1 : static_cast<int32_t>(at),
          static_cast<int32_t>(content.size())};
}

const char* Name(VectorKind kind) {
  return kind == kAvx2 ? "avx2" : kind == kSse2 ? "sse2" : "bytes";
}

class FindBeforeNulTest : public ::testing::TestWithParam<VectorKind> {
 protected:
  void SetUp() override {
    if (GetParam() > BestVectorKind())
      GTEST_SKIP() << "this processor lacks it";
  }

  // The text is copied to a heap block of its own, and the padding after
  // it to the block's end, so that a read past the padding is caught by the
  // sanitizers. The padding holds what would change the answer if it were
  // taken for content: NULs, the needle's bytes, and the needle itself.
  void Check(const std::string& text, const std::string& needle) {
    Answer want = Model(text, needle);
    int32_t n = static_cast<int32_t>(needle.size());
    std::string padding;
    while (static_cast<int32_t>(padding.size()) < FindPadding(n)) {
      padding += needle + '\0' + needle.back() + needle.front();
    }
    padding.resize(static_cast<size_t>(FindPadding(n)));
    std::string bytes = text + padding;
    char* block = new char[bytes.size() + 1];
    char* copy = block + 1;
    memcpy(copy, bytes.data(), bytes.size());
    int32_t end = -7;
    int32_t found =
        FindBeforeNulWith(GetParam(), copy, static_cast<int32_t>(text.size()),
                          needle.data(), n, &end);
    delete[] block;
    EXPECT_EQ(found, want.found)
        << Name(GetParam()) << " needle " << n << " text " << text.size();
    if (want.found < 0) {
      EXPECT_EQ(end, want.end) << Name(GetParam());
    }
  }
};

TEST_P(FindBeforeNulTest, Cases) {
  const std::string nul(1, '\0');
  struct Case {
    std::string text, needle;
  } cases[] = {
      {"", "a"},
      {"a", "a"},
      {"ab", "b"},
      {"abc", "abcd"},  // longer than the text
      {" Pro Studio", "Studio"},
      {" Pro Studio", "studio"},         // bytes as they are
      {"x" + nul + "Studio", "Studio"},  // after the NUL: not content
      {std::string(40, 'a') + nul + "b", "b"},
      {std::string(31, 'a') + "Studio" + nul, "Studio"},
      {std::string(64, 'S') + "Studi" + nul + "o", "Studio"},  // cut by the NUL
      {std::string(100, 'x') + "last", "last"},  // at the very end
      {std::string(33, 'x') + "ab" + std::string(15, 'x'), "ab"},
      {std::string(200, 'a'), std::string(199, 'a') + "b"},
      {std::string(300, 'a') + "b", std::string(40, 'a') + "b"},
      {nul + "a", "a"},
  };
  for (const Case& c : cases) Check(c.text, c.needle);
}

TEST_P(FindBeforeNulTest, EveryPlaceAroundTheBlocks) {
  // A needle and a NUL at every place of texts whose lengths cross the
  // 16- and 32-byte blocks, for needles of one byte up to past a block.
  for (int32_t n : {1, 2, 3, 15, 16, 17, 31, 32, 33, 70}) {
    std::string needle(static_cast<size_t>(n), 'q');
    needle.front() = 'N';
    needle.back() = 'E';
    for (int32_t length : {n, n + 1, n + 15, n + 31, n + 32, n + 95}) {
      for (int32_t at = 0; at + n <= length; ++at) {
        // The needle's first and last bytes all over, as decoys.
        std::string text(static_cast<size_t>(length), 'E');
        for (int32_t i = 0; i < length; i += 3) text[i] = 'N';
        Check(text, needle);
        text.replace(at, n, needle);
        Check(text, needle);
        for (int32_t cut : {at, at + n - 1, at + n, length - 1}) {
          if (cut >= length) continue;
          std::string ended = text;
          ended[cut] = '\0';
          Check(ended, needle);
        }
      }
    }
  }
}

TEST_P(FindBeforeNulTest, RandomTextsOfFewBytes) {
  std::mt19937 draw(12);
  for (int round = 0; round < 3000; ++round) {
    const char alphabet[] = "ab\0";
    int kinds = 2 + (round % 5 == 0);  // now and then NUL bytes too
    std::string text(draw() % 300, 'a');
    for (char& c : text) c = alphabet[draw() % kinds];
    std::string needle(1 + draw() % 6, 'a');
    for (char& c : needle) c = alphabet[draw() % 2];
    Check(text, needle);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FindBeforeNulTest,
                         ::testing::Values(kNoVector, kSse2, kAvx2),
                         [](const ::testing::TestParamInfo<VectorKind>& info) {
                           return std::string(Name(info.param));
                         });

}  // namespace
}  // namespace zivra
