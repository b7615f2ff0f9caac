#include "base/string.h"

#include <string.h>

#include <string>

#include "gtest/gtest.h"
#include "port/failing_allocations.h"
#include "port/fake_env.h"

namespace zivra {
namespace {

std::string Bytes(const String& s) {
  return std::string(s.data, static_cast<size_t>(s.length));
}

void ExpectWellFormed(const String& s) {
  ASSERT_GE(s.length, 0);
  ASSERT_NE(s.data, nullptr);
  EXPECT_EQ(s.data[s.length], '\0');
}

TEST(StringTest, EmptyForms) {
  String a, b(nullptr), c(-1, "abc"), d(3, nullptr), e(0, "abc");
  for (const String* s : {&a, &b, &c, &d, &e}) {
    ExpectWellFormed(*s);
    EXPECT_EQ(s->length, 0);
  }
}

TEST(StringTest, FromCountReadsNoFurther) {
  String ab(2, "abc");
  EXPECT_EQ(Bytes(ab), "ab");
  ExpectWellFormed(ab);
  // Three bytes with no NUL behind them: nothing beyond them may be read
  // (the sanitizers catch a read past the block).
  char* bytes = static_cast<char*>(malloc(3));
  memcpy(bytes, "abc", 3);
  String abc(3, bytes);
  free(bytes);
  EXPECT_EQ(Bytes(abc), "abc");
  ExpectWellFormed(abc);
}

TEST(StringTest, CopiesKeepEveryByte) {
  // A loaded file's content may hold NUL bytes; copies must not drop what
  // stands behind them.
  const char raw[] = {'a', '\0', 'b', 'c'};
  String s(4, raw);
  EXPECT_EQ(Bytes(s), std::string(raw, 4));
  String copy(s);
  EXPECT_EQ(Bytes(copy), std::string(raw, 4));
  String assigned;
  assigned.Assign(s);
  EXPECT_EQ(Bytes(assigned), std::string(raw, 4));
  String joined = s.Concat(String(" x"));
  EXPECT_EQ(Bytes(joined), std::string(raw, 4) + " x");
  ExpectWellFormed(joined);
  String appended(s);
  appended.Append(s);
  EXPECT_EQ(Bytes(appended), std::string(raw, 4) + std::string(raw, 4));
  EXPECT_TRUE(s.Equals(copy));
  EXPECT_EQ(Bytes(s.ToLower()), std::string(raw, 4));
}

TEST(StringTest, FindChar) {
  struct Case {
    const char* text;
    char ch;
    int32_t pos;
    int32_t want;
  } cases[] = {
      {"a:b", ':', 0, 1},   {"a:b", ':', 2, -1}, {"a:b", ':', 3, -1},
      {"a:b", ':', -1, -1}, {"", ':', 0, -1},    {"", '\0', 0, -1},
      {"a:b", '\0', 0, 3},  {"a:b:", ':', 2, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(String(c.text).FindChar(c.ch, c.pos), c.want)
        << c.text << " " << c.ch << " from " << c.pos;
  }
}

TEST(StringTest, Find) {
  struct Case {
    const char* text;
    const char* what;
    int32_t pos;
    int32_t want;
  } cases[] = {
      {"abcbc", "bc", 0, 1},  {"abcbc", "bc", 2, 3},  {"abcbc", "bc", 4, -1},
      {"abcbc", "bc", 5, -1}, {"abcbc", "", 2, 2},    {"", "", 0, -1},
      {"abc", "x", 0, -1},    {"abc", "abcd", 0, -1}, {"abc", "bc", -1, -1},
      {"aaab", "aab", 0, 1},  {"abc", "c", 0, 2},     {"abc", "abc", 0, 0},
      {"abab", "ba", 2, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(String(c.text).Find(String(c.what), c.pos), c.want)
        << c.text << " / " << c.what << " from " << c.pos;
  }
}

TEST(StringTest, SearchesStopAtFirstNul) {
  const char raw[] = {'a', 'b', '\0', 'c', 'd'};
  String s(5, raw);
  EXPECT_EQ(s.Find(String("cd"), 0), -1);
  EXPECT_EQ(s.Find(String("cd"), 3), -1);
  EXPECT_EQ(s.FindChar('d', 0), -1);
  EXPECT_EQ(s.FindChar('\0', 0), 2);
  EXPECT_TRUE(s.StartsWithNoCase(String(3, "AB\0")));
}

TEST(StringTest, ReplaceChar) {
  struct Case {
    const char* text;
    char from, to;
    const char* want;
    int32_t replaced;
  } cases[] = {
      {"a/b//c", '/', '-', "a-b--c", 3},
      {"abc", '/', '-', "abc", 0},
      {"xax", 'x', 'x', "xax", 2},
      {"", '/', '-', "", 0},
  };
  for (const Case& c : cases) {
    String s(c.text);
    EXPECT_EQ(s.ReplaceChar(c.from, c.to), c.replaced) << c.text;
    EXPECT_EQ(Bytes(s), c.want);
  }
  // from may be a byte of the text itself.
  String s("a/b/c");
  EXPECT_EQ(s.ReplaceChar(s.data[1], s.data[0]), 2);
  EXPECT_EQ(Bytes(s), "aabac");
}

TEST(StringTest, StartsWithNoCase) {
  struct Case {
    const char* text;
    const char* prefix;
    bool want;
  } cases[] = {
      {"SoftwareTools", "SOFT", true},
      {"Soft", "Software", false},
      {"", "", true},
      {"abc", "", true},
      {"abc", "abc", true},
      {"\xC4pfel", "\xE4", false},
      {"\xC4pfel", "\xC4P", true},
      {"[x", "{", false},
      {"@x", "`", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(String(c.text).StartsWithNoCase(String(c.prefix)), c.want)
        << c.text << " / " << c.prefix;
  }
}

TEST(StringTest, Equals) {
  EXPECT_TRUE(String("").Equals(String()));
  EXPECT_FALSE(String("abc").Equals(String("abC")));
  EXPECT_FALSE(String("abc").Equals(String("ab")));
  EXPECT_TRUE(String("abc").Equals(String("abc")));
}

TEST(StringTest, ConcatAndAppend) {
  String empty = String().Concat(String());
  ExpectWellFormed(empty);
  EXPECT_EQ(empty.length, 0);
  EXPECT_EQ(Bytes(String("ab").Concat(String())), "ab");
  String ab("ab"), cd("cd");
  String abcd = ab.Concat(cd);
  EXPECT_EQ(Bytes(abcd), "abcd");
  EXPECT_EQ(abcd.length, 4);
  EXPECT_EQ(Bytes(ab), "ab");
  ab.Append(cd);
  EXPECT_EQ(Bytes(ab), "abcd");
  EXPECT_EQ(Bytes(cd), "cd");
  ExpectWellFormed(ab);
}

TEST(StringTest, ToLowerIsFixedAscii) {
  String source("AbC-Z[\xC4@");
  EXPECT_EQ(Bytes(source.ToLower()), "abc-z[\xC4@");
  EXPECT_EQ(Bytes(source), "AbC-Z[\xC4@");
}

TEST(StringTest, EachOwnsItsBuffer) {
  String a, b("x/y");
  a.Assign(b);
  b.ReplaceChar('/', '-');
  EXPECT_EQ(Bytes(a), "x/y");
  EXPECT_NE(a.data, b.data);
}

TEST(StringTest, AdoptTakesTheBufferAsItIs) {
  FakeEnv env;
  {
    String s("old");
    char* buffer = static_cast<char*>(env.Malloc(4));
    memcpy(buffer, "a\0bX", 4);
    s.Adopt(buffer, 3);
    EXPECT_EQ(s.data, buffer);
    EXPECT_EQ(Bytes(s), std::string("a\0b", 3));
    ExpectWellFormed(s);
  }
  EXPECT_EQ(env.live_heap_bytes, 0u) << "the old buffer and the adopted one";
}

TEST(StringTest, BuffersAreExactAndReleased) {
  FakeEnv env;
  {
    String a("abc");
    EXPECT_EQ(env.live_heap_bytes > 0, true);
    String b = a.Concat(String("de"));
    b.Append(a);
    a.Assign(b);
  }
  EXPECT_EQ(env.live_heap_bytes, 0u);
}

// The searches below Find, against the plain definition at every place:
// needles that repeat themselves (where a skip can jump too far), needles
// at the content's ends, and NUL bytes on every side of an eight-byte word.
TEST(FindBytesTest, AgreesWithTheDefinition) {
  auto naive = [](const std::string& text, const std::string& needle) {
    size_t found = text.find(needle);
    return found == std::string::npos ? -1 : static_cast<int32_t>(found);
  };
  const std::string texts[] = {"",
                               "a",
                               "aaab",
                               "abababac",
                               "xxxxaab",
                               "aabaabaab",
                               "the-last-edition edition edition",
                               "abcabcabd"};
  const std::string needles[] = {"",    "a",       "b",
                                 "aab", "abac",    "aaab",
                                 "abd", "edition", "the-last-edition",
                                 "zz"};
  for (const std::string& t : texts) {
    for (const std::string& w : needles) {
      int32_t want = w.empty() ? 0 : naive(t, w);
      EXPECT_EQ(FindBytes(t.data(), static_cast<int32_t>(t.size()), w.data(),
                          static_cast<int32_t>(w.size())),
                want)
          << "'" << w << "' in '" << t << "'";
    }
  }
}

TEST(FirstNulTest, EveryPlace) {
  for (int32_t length = 0; length <= 20; ++length) {
    std::string none(static_cast<size_t>(length), '\x80');
    EXPECT_EQ(FirstNul(none.data(), length), -1) << length;
    for (int32_t at = 0; at < length; ++at) {
      std::string bytes = none;
      bytes[at] = '\0';
      if (at + 1 < length) bytes[at + 1] = '\0';  // a second one behind it
      EXPECT_EQ(FirstNul(bytes.data(), length), at) << length << " " << at;
    }
  }
}

// An invalid String reads as the empty text and owns nothing.
void ExpectInvalid(const String& s) {
  EXPECT_FALSE(s.Valid());
  EXPECT_EQ(s.length, 0);
  ASSERT_NE(s.data, nullptr);
  EXPECT_EQ(s.data[0], '\0');
}

struct Outcome {
  bool valid;
  std::string bytes;
};

Outcome Of(const String& s) {
  if (!s.Valid()) ExpectInvalid(s);
  return Outcome{s.Valid(), Bytes(s)};
}

// Every operation that allocates, failing its allocation: its result is
// invalid, and nothing leaks. Each case arms the failure after its setup.
TEST(StringOutOfMemoryTest, EachAllocationFailing) {
  struct Case {
    const char* name;
    const char* want;
    Outcome (*run)(FakeEnv& env, int k);
  } cases[] = {
      {"empty", "",
       [](FakeEnv& env, int k) {
         env.fail_malloc_at = k;
         String s;
         return Of(s);
       }},
      {"text", "abc",
       [](FakeEnv& env, int k) {
         env.fail_malloc_at = k;
         String s("abc");
         return Of(s);
       }},
      {"count", "ab",
       [](FakeEnv& env, int k) {
         env.fail_malloc_at = k;
         String s(2, "abc");
         return Of(s);
       }},
      {"copy", "abc",
       [](FakeEnv& env, int k) {
         String a("abc");
         env.fail_malloc_at = k;
         String s(a);
         return Of(s);
       }},
      {"assign", "abc",
       [](FakeEnv& env, int k) {
         String a("abc"), s("old");
         env.fail_malloc_at = k;
         s.Assign(a);
         return Of(s);
       }},
      {"append", "abcd",
       [](FakeEnv& env, int k) {
         String a("cd"), s("ab");
         env.fail_malloc_at = k;
         s.Append(a);
         return Of(s);
       }},
      {"concat", "abcd",
       [](FakeEnv& env, int k) {
         String a("ab"), b("cd");
         env.fail_malloc_at = k;
         return Of(a.Concat(b));
       }},
      {"lower", "abc",
       [](FakeEnv& env, int k) {
         String a("AbC");
         env.fail_malloc_at = k;
         return Of(a.ToLower());
       }},
  };
  FakeEnv env;
  for (const Case& c : cases) {
    int made = ForEachFailingAllocation(env, [&](int k) {
      Outcome got = c.run(env, k);
      bool failed = Disarm(env);
      EXPECT_EQ(got.valid, !failed) << c.name << " failing allocation " << k;
      if (!failed) {
        EXPECT_EQ(got.bytes, c.want) << c.name;
      }
    });
    EXPECT_EQ(made, 1) << c.name << ": one buffer per result";
  }
}

TEST(StringOutOfMemoryTest, InvalidityPropagatesAndSticks) {
  FakeEnv env;
  env.fail_malloc_at = 1;
  String bad("lost");
  ExpectInvalid(bad);
  const String good("ab");
  ExpectInvalid(String(bad));
  ExpectInvalid(bad.Concat(good));
  ExpectInvalid(good.Concat(bad));
  ExpectInvalid(bad.ToLower());
  String assigned("x");
  ExpectInvalid(assigned.Assign(bad));
  String appended("x");
  ExpectInvalid(appended.Append(bad));
  // Nothing brings an invalid text back: its content was lost.
  ExpectInvalid(bad.Assign(good));
  ExpectInvalid(bad.Append(good));
  char* buffer = static_cast<char*>(env.Malloc(4));
  bad.Adopt(buffer, 3);  // released, not leaked (the heap count below)
  ExpectInvalid(bad);
  EXPECT_EQ(bad.ReplaceChar('\0', 'x'), 0);
  EXPECT_EQ(bad.data[0], '\0') << "the shared empty text is never written";
  EXPECT_EQ(bad.Find(String(""), 0), -1);
  EXPECT_EQ(bad.FindChar('\0', 0), -1);
  EXPECT_TRUE(good.Valid());
}

TEST(StringOutOfMemoryTest, NoHeapReleaseOfTheEmptyText) {
  FakeEnv env;
  {
    env.fail_malloc_at = 1;
    String bad;
    String target("abc");
    target.Adopt(nullptr, 5);  // a null buffer: invalid, old one released
    ExpectInvalid(target);
  }
  EXPECT_EQ(env.live_heap_bytes, 0u);
}

}  // namespace
}  // namespace zivra
