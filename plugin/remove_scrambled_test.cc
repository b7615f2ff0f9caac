#include "plugin/command_fixture.h"

namespace zivra {
namespace {

typedef std::vector<std::string> V;

class RemoveScrambledTest : public CommandFixture {
 protected:
  void Remove(const std::string& path, const std::string& text) {
    EXPECT_EQ(Run(RemoveScrambled, {path, text, "below"}), V{"below"}) << text;
    EXPECT_FALSE(error_) << text;
    Clear();
  }
};

// Editions installed in turn and taken out in another order: each removal
// takes its own entry only, and the last one takes the file, not its folder.
TEST_F(RemoveScrambledTest, TakesOutWholeEntriesUntilNoneIsLeft) {
  const std::string path = PathOf("Zivra/editions.dat");
  for (const char* edition : {"Professional", "Pro", "Studio"}) {
    EXPECT_TRUE(Run(AddScrambled, {path, edition}).empty());
  }
  struct Step {
    const char* text;
    const char* after;  // null: no file
  } steps[] = {
      {"Pro", " Professional Studio"},
      {"Pro", " Professional Studio"},
      {"Professional", " Studio"},
      {"Studio", nullptr},
      {"Studio", nullptr},
  };
  for (const Step& s : steps) {
    Remove(path, s.text);
    if (s.after != nullptr) {
      EXPECT_EQ(folder_.Plain("Zivra/editions.dat"), s.after) << s.text;
    } else {
      EXPECT_EQ(folder_.List(), V{"Zivra"}) << s.text;
    }
  }
}

// The path text is the key: an equivalent spelling removes the entry too.
TEST_F(RemoveScrambledTest, EquivalentPathText) {
  const std::string path = PathOf("f.dat");
  Append(path, "Pro");
  Append(path, "Studio");
  std::string other = path;
  for (char& c : other) {
    if (c == '/') c = '\\';
  }
  Remove(other, "Pro");
  EXPECT_EQ(folder_.Plain("f.dat"), " Studio");
}

// A refused argument changes nothing and still takes both off the stack.
TEST_F(RemoveScrambledTest, RefusedArgumentsChangeNothing) {
  const std::string path = PathOf("f.dat");
  Append(path, "Pro");
  const std::string before = folder_.Read("f.dat");
  EXPECT_EQ(Run(RemoveScrambled, {path, std::string(5000, 'x'), "below"}),
            V{"below"});
  EXPECT_TRUE(error_);
  Clear();
  EXPECT_EQ(Run(RemoveScrambled, {std::string(1100, 'p'), "Pro", "below"}),
            V{"below"});
  EXPECT_TRUE(error_);
  EXPECT_EQ(folder_.Read("f.dat"), before);
}

}  // namespace
}  // namespace zivra
