#include "plugin/command_fixture.h"

namespace zivra {
namespace {

class AppendScrambledTest : public CommandFixture {};

TEST_F(AppendScrambledTest, GrowsACollectionOfTexts) {
  const std::string path = PathOf("Zivra/editions.dat");
  Append(path, "one");
  EXPECT_EQ(folder_.Read("Zivra/editions.dat").size(), 4u);
  EXPECT_EQ(Plain("Zivra/editions.dat"), " one");
  Append(path, "two");
  Append(path, "three");
  EXPECT_EQ(Plain("Zivra/editions.dat"), " one two three");
}

TEST_F(AppendScrambledTest, TextAlreadyPresentChangesNothing) {
  const std::string path = PathOf("f.dat");
  Append(path, "alphabet");
  Append(path, "beta");
  Append(path, "gamma");
  std::string before = folder_.Read("f.dat");
  for (const char* text : {"beta", "alpha", "ta ga", "a", "gamma", ""}) {
    Append(path, text);
    EXPECT_EQ(folder_.Read("f.dat"), before) << text;
  }
  Append(path, "Alpha");  // case matters
  EXPECT_EQ(Plain("f.dat"), " alphabet beta gamma Alpha");
}

TEST_F(AppendScrambledTest, EmptyFilesAndEmptyTexts) {
  folder_.Put("empty.dat", "");
  Append(PathOf("empty.dat"), "t");
  EXPECT_EQ(Plain("empty.dat"), " t");
  Append(PathOf("space.dat"), "");
  EXPECT_EQ(Plain("space.dat"), " ");
  Run(AppendScrambled, {PathOf("only-path.dat")});
  EXPECT_EQ(Plain("only-path.dat"), " ");
}

TEST_F(AppendScrambledTest, AfterWriteScrambled) {
  const std::string path = PathOf("f.dat");
  Run(WriteScrambled, {path, "red"});
  Append(path, "blue");
  EXPECT_EQ(Plain("f.dat"), "red blue");
}

TEST_F(AppendScrambledTest, ReadsWithEquivalentPathText) {
  std::string path = PathOf("f.dat");
  Append(path, "one");
  std::string other = path;
  for (char& c : other) {
    if (c == '/') c = '\\';
  }
  Append(other, "two");
  EXPECT_EQ(Plain("f.dat"), " one two");
}

TEST_F(AppendScrambledTest, UnreadableFileIsLeftAlone) {
  // Larger than any path text, so that only the content's buffer can be
  // made to fail.
  folder_.Put("f.dat", Scrambled(PathOf("f.dat"), " " + std::string(5000, 'p')));
  const std::string before = folder_.Read("f.dat");
  struct Case {
    const char* what;
    bool FakeEnv::*fault;
  } cases[] = {
      {"open fails", &FakeEnv::fail_open_read},
      {"read falls short", &FakeEnv::short_read},
      {"close fails", &FakeEnv::fail_close},
  };
  for (const Case& c : cases) {
    env_.*c.fault = true;
    Append(PathOf("f.dat"), "new");
    env_.*c.fault = false;
    EXPECT_EQ(folder_.Read("f.dat"), before) << c.what;
  }
  env_.override_status_size = true;
  env_.status_size = int64_t{1} << 31;
  Append(PathOf("f.dat"), "new");
  EXPECT_EQ(folder_.Read("f.dat"), before) << "too large";
  env_.override_status_size = false;
  env_.fail_malloc_from = before.size();
  Append(PathOf("f.dat"), "new");
  env_.fail_malloc_from = static_cast<size_t>(-1);
  EXPECT_EQ(folder_.Read("f.dat"), before) << "no memory for the content";
  EXPECT_EQ(folder_.List(), std::vector<std::string>{"f.dat"});
}

TEST_F(AppendScrambledTest, FailedWriteKeepsOldContent) {
  const std::string path = PathOf("f.dat");
  Append(path, "kept");
  const std::string before = folder_.Read("f.dat");
  env_.short_write = true;
  Append(path, "lost");
  EXPECT_EQ(folder_.Read("f.dat"), before);
  EXPECT_EQ(folder_.List(), std::vector<std::string>{"f.dat"});
}

TEST_F(AppendScrambledTest, ContentThatIsNoTextIsLeftAlone) {
  // A file written under another key can decode to bytes holding NUL: no
  // text, so nothing is added to it, and the search stops at the first.
  const std::string path = PathOf("f.dat");
  const std::string plain("ab\0cd", 5);
  folder_.Put("f.dat", Scrambled(path, plain));
  const std::string before = folder_.Read("f.dat");
  EXPECT_TRUE(Run(AppendScrambled, {path, "cd"}).empty());  // behind the NUL
  EXPECT_TRUE(error_);
  EXPECT_EQ(folder_.Read("f.dat"), before);
  EXPECT_TRUE(Run(AppendScrambled, {path, "ab"}).empty());  // found before it
  EXPECT_FALSE(error_);
  EXPECT_EQ(folder_.Read("f.dat"), before);
}

TEST_F(AppendScrambledTest, RefusedArgumentsChangeNothing) {
  folder_.Put("f.dat", Scrambled(PathOf("f.dat"), " old"));
  EXPECT_EQ(Run(AppendScrambled, {PathOf("f.dat"), std::string(5000, 'x'), "kept"}),
            std::vector<std::string>{"kept"});
  EXPECT_EQ(Plain("f.dat"), " old");
}

}  // namespace
}  // namespace zivra
