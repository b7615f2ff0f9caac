#include "plugin/stack.h"

#include <stddef.h>
#include <string.h>

#include "plugin/stack_fixture.h"

namespace zivra {
namespace {

class StackTest : public StackFixture {};

// The installer's layout: the link, then the text right behind it.
static_assert(offsetof(stack_t, text) == sizeof(void*),
              "stack_t must match the installer's entries");
static_assert(sizeof(void*) != 4 || sizeof(stack_t) == 8,
              "an entry of the 32-bit target is the link and 4 bytes");

TEST_F(StackTest, PopTakesTopAndReleasesIt) {
  Push({"first", "second", "third"});
  RecordInstallerValues(kStringSize, nullptr, &top_);
  char buffer[64];
  EXPECT_TRUE(popstring(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "first");
  EXPECT_EQ(env_.global_frees, 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"second", "third"}));
}

TEST_F(StackTest, PopFromEmptyOrMissingStack) {
  char buffer[8];
  memset(buffer, 'x', sizeof buffer);
  RecordInstallerValues(kStringSize, nullptr, &top_);
  EXPECT_TRUE(popstring(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  memset(buffer, 'x', sizeof buffer);
  RecordInstallerValues(kStringSize, nullptr, nullptr);
  EXPECT_TRUE(popstring(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(env_.global_frees, 0);
}

TEST_F(StackTest, PopRefusesTextThatDoesNotFit) {
  // Entries of an installer built with 8192-byte strings.
  Push({std::string(8, 'x'), std::string(7, 'a'), std::string(9000, 'b')});
  RecordInstallerValues(8192, nullptr, &top_);
  char buffer[8];
  EXPECT_FALSE(popstring(buffer, sizeof buffer));  // 8 bytes + NUL
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(popstring(buffer, sizeof buffer));  // 7 bytes + NUL fit
  EXPECT_STREQ(buffer, "aaaaaaa");
  EXPECT_FALSE(popstring(buffer, sizeof buffer));
  EXPECT_EQ(env_.global_frees, 3);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(StackTest, PushCutsToStringSizeAndZeroFills) {
  struct Case {
    int string_size;
    std::string text;
    std::string want;
  } cases[] = {
      {8, "short", "short"},
      {8, "1234567", "1234567"},
      {8, "12345678", "1234567"},
      {8, "123456789abc", "1234567"},
      {1, "abc", ""},
      {0, "abc", ""},
      {-5, "abc", ""},
  };
  for (const Case& c : cases) {
    RecordInstallerValues(c.string_size, nullptr, &top_);
    pushstring(ToInstaller(c.text).c_str());
    ASSERT_NE(top_, nullptr);
    EXPECT_EQ(FromInstaller(top_->text), c.want)
        << c.string_size << " " << c.text;
    uint32_t size = env_.live_blocks[top_];
    uint32_t capacity = c.string_size > 0 ? c.string_size : 0;
    EXPECT_EQ(size, sizeof(stack_t) + capacity * sizeof(InstallerChar));
    const char* block = reinterpret_cast<const char*>(top_);
    for (size_t i =
             offsetof(stack_t, text) + c.want.size() * sizeof(InstallerChar);
         i < size; ++i) {
      EXPECT_EQ(block[i], '\0') << "byte " << i << " of " << c.text;
    }
  }
  EXPECT_EQ(Texts().size(), 7u);
}

TEST_F(StackTest, PushPutsEntryOnTop) {
  Push({"below"});
  RecordInstallerValues(kStringSize, nullptr, &top_);
  pushstring(ToInstaller("above").c_str());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"above", "below"}));
}

TEST_F(StackTest, PushWithoutStackOrMemoryDropsText) {
  RecordInstallerValues(kStringSize, nullptr, nullptr);
  pushstring(ToInstaller("lost").c_str());
  EXPECT_TRUE(env_.live_blocks.empty());
  RecordInstallerValues(kStringSize, nullptr, &top_);
  env_.fail_global_alloc = true;
  pushstring(ToInstaller("lost").c_str());
  EXPECT_EQ(top_, nullptr);
}

}  // namespace
}  // namespace zivra
