#include "plugin/commands.h"

#include "plugin/stack_fixture.h"

namespace zivra {
namespace {

class QueryEditionsTest : public StackFixture {
 protected:
  // Runs the command with the given stack and returns what it left there.
  std::vector<std::string> Query(const std::vector<std::string>& stack,
                                 int string_size = kStringSize) {
    Push(stack);
    QueryEditions(nullptr, string_size, nullptr, &top_, nullptr);
    EXPECT_EQ(env_.open_keys, 0) << "the key is closed again";
    return Texts();
  }
};

TEST_F(QueryEditionsTest, PrefixMatching) {
  struct Case {
    std::vector<std::string> subkeys;
    std::string prefix;
    std::string want;
  } cases[] = {
      {{"Microsoft", "ABC"}, "abc", "ABC"},
      {{"ab", "xabc", "abcdef"}, "abc", "abcdef"},
      {{"AbC Tools"}, "abc", "AbC Tools"},
      {{"ab", "xabc"}, "abc", ""},
      {{"Wine", "Zivra Pro", "Zivra Home"}, "zivra", "Zivra Pro"},
      {{"Wine", "Zivra"}, "", "Wine"},
      {{"\xC4pfel"}, "\xE4", ""},
      {{"\xE4pfel"}, "\xE4P", "\xE4pfel"},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    env_.subkeys.clear();
    for (const std::string& name : c.subkeys) env_.AddSubkey(name);
    EXPECT_EQ(Query({c.prefix}), std::vector<std::string>{c.want})
        << "prefix " << c.prefix;
    Clear();
  }
}

TEST_F(QueryEditionsTest, EmptyStackSearchesWithEmptyPrefix) {
  env_.AddSubkey("First");
  env_.AddSubkey("Second");
  EXPECT_EQ(Query({}), std::vector<std::string>{"First"});
}

TEST_F(QueryEditionsTest, LeavesEntriesItDoesNotPop) {
  env_.AddSubkey("ZivraPro");
  EXPECT_EQ(Query({"Zivra", "keep", "these"}),
            (std::vector<std::string>{"ZivraPro", "keep", "these"}));
}

TEST_F(QueryEditionsTest, StopsReadingAtFirstMatch) {
  env_.AddSubkey("Other");
  env_.AddSubkey("ZivraA");
  env_.AddSubkey("ZivraB");
  EXPECT_EQ(Query({"zivra"}), std::vector<std::string>{"ZivraA"});
  EXPECT_EQ(env_.enum_calls, 2);
}

TEST_F(QueryEditionsTest, SkipsNamesThatDoNotFit) {
  env_.AddSubkey(std::string(300, 'Z'));  // answered with ERROR_MORE_DATA
  env_.AddSubkey("Zivra", kRegMoreData);
  env_.AddSubkey("ZivraStudio");
  EXPECT_EQ(Query({"Zivra"}), std::vector<std::string>{"ZivraStudio"});
}

TEST_F(QueryEditionsTest, EndsOnStatusThatWillNotChange) {
  // Every index fails the same way: the walk must end, not visit 2^32.
  env_.status_past_end = 6;  // ERROR_INVALID_HANDLE
  EXPECT_EQ(Query({""}), std::vector<std::string>{""});
  EXPECT_EQ(env_.enum_calls, 1);
}

TEST_F(QueryEditionsTest, DeletedKeyEndsTheWalk) {
  env_.AddSubkey("Zivra", 1018);  // ERROR_KEY_DELETED
  env_.AddSubkey("ZivraPro");
  EXPECT_EQ(Query({"Zivra"}), std::vector<std::string>{""});
  EXPECT_EQ(env_.enum_calls, 1);
}

TEST_F(QueryEditionsTest, SoftwareThatDoesNotOpen) {
  env_.AddSubkey("Zivra");
  env_.open_status = 5;  // ERROR_ACCESS_DENIED
  EXPECT_EQ(Query({"Zivra"}), std::vector<std::string>{""});
  EXPECT_EQ(env_.enum_calls, 0);
}

TEST_F(QueryEditionsTest, NullStackStillSearchesAndPushesNothing) {
  env_.AddSubkey("Zivra");
  QueryEditions(nullptr, kStringSize, nullptr, nullptr, nullptr);
  EXPECT_EQ(env_.enum_calls, 1);
  EXPECT_EQ(env_.open_keys, 0);
  EXPECT_TRUE(env_.live_blocks.empty());
}

TEST_F(QueryEditionsTest, LongNameIsCutToStringSize) {
  env_.AddSubkey("ZivraProfessional");
  EXPECT_EQ(Query({"Zivra"}, 6), std::vector<std::string>{"Zivra"});
}

TEST_F(QueryEditionsTest, PrefixTooLongIsRefused) {
  env_.AddSubkey(std::string(200, 'a'));
  EXPECT_EQ(Query({std::string(128, 'a'), "below"}, 8192),
            (std::vector<std::string>{"", "below"}));
  EXPECT_EQ(env_.enum_calls, 0);
}

}  // namespace
}  // namespace zivra
