#include "plugin/command_fixture.h"

namespace zivra {
namespace {

class WriteScrambledTest : public CommandFixture {};

TEST_F(WriteScrambledTest, StoresTextScrambledUnderPath) {
  Write(PathOf("Zivra/editions.dat"), "Pro");
  std::string file = folder_.Read("Zivra/editions.dat");
  EXPECT_EQ(file.size(), 3u);
  EXPECT_NE(file, "Pro");
  EXPECT_EQ(folder_.Plain("Zivra/editions.dat"), "Pro");
  EXPECT_EQ(file,
            ScrambledFolder::Scrambled(PathOf("Zivra/editions.dat"), "Pro"));
}

TEST_F(WriteScrambledTest, SameTextSameBytesAndShorterReplaces) {
  const std::string path = PathOf("f.dat");
  Write(path, "a longer first text");
  Write(path, "short");
  EXPECT_EQ(folder_.Plain("f.dat"), "short");
  std::string once = folder_.Read("f.dat");
  Write(path, "short");
  EXPECT_EQ(folder_.Read("f.dat"), once);
}

TEST_F(WriteScrambledTest, PathsWithTheSameKeyGiveTheSameBytes) {
  Write(PathOf("lower.dat"), "text");
  std::string upper = PathOf("lower.dat");
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  EXPECT_EQ(PathKey(String(upper.c_str())),
            PathKey(String(PathOf("lower.dat").c_str())));
  EXPECT_EQ(folder_.Read("lower.dat"),
            ScrambledFolder::Scrambled(upper, "text"));
}

TEST_F(WriteScrambledTest, ScrambledBytesMayBeZero) {
  // A text whose scrambled form begins with a zero byte is still written
  // whole: its length is measured before scrambling.
  // The test folder's name varies, so pick a file name whose first
  // keystream byte is a printable ASCII one, which every installer can pass.
  std::string name, text;
  for (char c = 'a';
       c <= 'z' && (text.empty() || text[0] < 0x20 || text[0] > 0x7e); ++c) {
    name = std::string(1, c) + ".dat";
    text =
        ScrambledFolder::Scrambled(PathOf(name), std::string(1, '\0')) + "bc";
  }
  ASSERT_TRUE(text[0] >= 0x20 && text[0] <= 0x7e);
  Write(PathOf(name), text);
  EXPECT_EQ(folder_.Read(name).size(), 3u);
  EXPECT_EQ(folder_.Read(name)[0], '\0');
  EXPECT_EQ(folder_.Plain(name), text);
}

TEST_F(WriteScrambledTest, EmptyTextChangesNothing) {
  folder_.Put("f.dat", "old");
  Write(PathOf("f.dat"), "");
  Run(WriteScrambled, {PathOf("f.dat")});  // only the path on the stack
  Run(WriteScrambled, {PathOf("new/g.dat")});
  EXPECT_EQ(folder_.Read("f.dat"), "old");
  EXPECT_EQ(folder_.List(), std::vector<std::string>{"f.dat"});
}

// The longest text that fits is written (error_flag_test.cc holds the
// refusals of longer arguments).
TEST_F(WriteScrambledTest, LongestTextFits) {
  Write(PathOf("f.dat"), std::string(4095, 't'));
  EXPECT_EQ(folder_.Plain("f.dat"), std::string(4095, 't'));
}

TEST_F(WriteScrambledTest, EmptyAndNullStacks) {
  Run(WriteScrambled, {});
  WriteScrambled(nullptr, kStringSize, nullptr, nullptr, nullptr);
  EXPECT_TRUE(folder_.List().empty());
}

}  // namespace
}  // namespace zivra
