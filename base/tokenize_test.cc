#include "base/tokenize.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "port/failing_allocations.h"

namespace zivra {
namespace {

std::vector<std::string> Pieces(const char* text, bool skip_repeats,
                                char quote = '\'') {
  Array<String> pieces(1, 1);
  String source(text);
  EXPECT_TRUE(Tokenize(pieces, source, '/', skip_repeats, quote));
  EXPECT_STREQ(source.data, text) << "the caller's text is unchanged";
  std::vector<std::string> out;
  for (int32_t i = 0; i < pieces.Count(); ++i) out.push_back(pieces.At(i).data);
  return out;
}

typedef std::vector<std::string> V;

TEST(TokenizeTest, Table) {
  struct Case {
    const char* text;
    V plain;  // skip_repeats false
    V skip;   // skip_repeats true
  } cases[] = {
      {"a/b/c", V{"a", "b", "c"}, V{"a", "b", "c"}},
      {"", V{""}, V{""}},
      {"/", V{"", ""}, V{""}},
      {"/a//b", V{"", "a", "", "b"}, V{"a", "b"}},
      {"a/", V{"a", ""}, V{"a", ""}},
      {"a//", V{"a", "", ""}, V{"a", ""}},
      {"'a/b'/c", V{"a/b", "c"}, V{"a/b", "c"}},
      {"'ab'cd/e", V{"ab", "e"}, V{"ab", "e"}},
      {"a'b/c", V{"a'b", "c"}, V{"a'b", "c"}},
      {"'ab", V{"ab"}, V{"ab"}},
      {"''", V{""}, V{""}},
      {"//'a/b'", V{"", "", "a/b"}, V{"a/b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pieces(c.text, false), c.plain) << c.text;
    EXPECT_EQ(Pieces(c.text, true), c.skip) << c.text << " skipping repeats";
  }
}

TEST(TokenizeTest, QuotingOff) {
  EXPECT_EQ(Pieces("'a/b'", false, '\0'), (V{"'a", "b'"}));
  // n delimiters give n + 1 pieces.
  EXPECT_EQ(Pieces("//x///", false, '\0').size(), 6u);
}

TEST(TokenizeTest, AppendsBehindExistingElements) {
  Array<String> pieces(1, 1);
  pieces.Add(String("before"));
  Tokenize(pieces, String("C:\\Data\\f.dat"), '\\', true, '"');
  ASSERT_EQ(pieces.Count(), 4);
  EXPECT_STREQ(pieces.At(0).data, "before");
  EXPECT_STREQ(pieces.At(1).data, "C:");
  EXPECT_STREQ(pieces.At(3).data, "f.dat");
}

TEST(TokenizeTest, ReadsTextUpToItsFirstNul) {
  Array<String> pieces(1, 1);
  Tokenize(pieces, String(5, "a/b\0c"), '/', false, '\0');
  ASSERT_EQ(pieces.Count(), 2);
  EXPECT_STREQ(pieces.At(1).data, "b");
}

// The working copy, the list of starts, each piece and each growth of the
// array: whichever allocation fails, Tokenize says so, and leaks nothing.
TEST(TokenizeTest, EachAllocationFailing) {
  FakeEnv env;
  int made = ForEachFailingAllocation(env, [&](int k) {
    Array<String> pieces(1, 1);
    String text("C:\\Data\\\"a\\b\"\\f.dat");
    env.fail_malloc_at = k;
    bool split = Tokenize(pieces, text, '\\', true, '"');
    EXPECT_EQ(split, !Disarm(env)) << k;
    if (split) {
      ASSERT_EQ(pieces.Count(), 4);
      EXPECT_STREQ(pieces.At(2).data, "a\\b");
    }
  });
  EXPECT_GT(made, 4);
}

TEST(TokenizeTest, InvalidTextIsAFailure) {
  FakeEnv env;
  env.fail_malloc_at = 1;
  String lost("a/b");
  Array<String> pieces(1, 1);
  EXPECT_FALSE(Tokenize(pieces, lost, '/', false, '\0'));
  EXPECT_EQ(pieces.Count(), 0) << "not split as the empty text";
}

}  // namespace
}  // namespace zivra
