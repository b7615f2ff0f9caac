#include "plugin/command_fixture.h"

namespace zivra {
namespace {

class ReadScrambledTest : public CommandFixture {
 protected:
  std::vector<std::string> Read(const std::string& name,
                                int string_size = kStringSize) {
    return Run(ReadScrambled, {PathOf(name), "below"}, string_size);
  }
};

TEST_F(ReadScrambledTest, ReadsWhatTheOtherCommandsWrote) {
  Write(PathOf("f.dat"), "red");
  Append(PathOf("f.dat"), "blue");
  EXPECT_EQ(Read("f.dat"), (std::vector<std::string>{"red blue", "below"}));
  EXPECT_FALSE(error_);
  EXPECT_EQ(env_.live_heap_bytes, 0u) << "every buffer released";
}

TEST_F(ReadScrambledTest, ContentMustFitTheInstallersStringWhole) {
  folder_.PutPlain("f.dat", "1234567");
  EXPECT_EQ(Read("f.dat", 8), (std::vector<std::string>{"1234567", "below"}));
  EXPECT_FALSE(error_);
  Clear();
  // One byte more would arrive cut: the script gets nothing instead.
  EXPECT_EQ(Read("f.dat", 7), (std::vector<std::string>{"", "below"}));
  EXPECT_TRUE(error_);
  Clear();
  // No room at all: the entry the installer gets is empty.
  EXPECT_EQ(Read("f.dat", 0), (std::vector<std::string>{"", "below"}));
  EXPECT_TRUE(error_);
}

TEST_F(ReadScrambledTest, EmptyFileReadsAsEmptyText) {
  folder_.Put("f.dat", "");
  EXPECT_EQ(Read("f.dat"), (std::vector<std::string>{"", "below"}));
  EXPECT_FALSE(error_);
}

TEST_F(ReadScrambledTest, EmptyAndNullStacks) {
  EXPECT_EQ(Run(ReadScrambled, {}), std::vector<std::string>{""});
  EXPECT_TRUE(error_);
  Clear();
  ReadScrambled(nullptr, kStringSize, nullptr, nullptr, nullptr);
  EXPECT_TRUE(env_.live_blocks.empty());
}

}  // namespace
}  // namespace zivra
