#include "plugin/command_fixture.h"

namespace zivra {
namespace {

typedef std::vector<std::string> V;

class AddScrambledTest : public CommandFixture {};

// Entries are whole: a text that is only part of one is added beside it,
// and the command leaves the stack below its arguments as it was. A text
// with whitespace is never one entry: it is refused.
TEST_F(AddScrambledTest, AddsUnlessAWholeEntry) {
  const std::string path = PathOf("Zivra/editions.dat");
  struct Step {
    const char* text;
    const char* after;
    bool refused;
  } steps[] = {
      {"Professional", " Professional", false},
      {"Pro", " Professional Pro", false},
      {"Pro", " Professional Pro", false},
      {"Professional", " Professional Pro", false},
      {"Pro Studio", " Professional Pro", true},
      {"Pro\tStudio", " Professional Pro", true},
      {"Studio\r\n", " Professional Pro", true},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Run(AddScrambled, {path, s.text, "below"}), V{"below"}) << s.text;
    EXPECT_EQ(error_, s.refused) << s.text;
    EXPECT_EQ(folder_.Plain("Zivra/editions.dat"), s.after) << s.text;
    Clear();
  }
}

// After AppendScrambled's substring rule has kept "Pro" out, AddScrambled
// still adds it.
TEST_F(AddScrambledTest, BesideAppend) {
  const std::string path = PathOf("f.dat");
  Append(path, "Professional");
  Append(path, "Pro");
  EXPECT_EQ(folder_.Plain("f.dat"), " Professional");
  EXPECT_TRUE(Run(AddScrambled, {path, "Pro"}).empty());
  EXPECT_EQ(folder_.Plain("f.dat"), " Professional Pro");
}

// The longest text an installer with large strings can pass is added; one
// byte more is refused whole.
TEST_F(AddScrambledTest, TextLimit) {
  const std::string path = PathOf("f.dat");
  const std::string longest(kTextCapacity - 1, 'x');
  EXPECT_TRUE(Run(AddScrambled, {path, longest}, 8192).empty());
  EXPECT_FALSE(error_);
  EXPECT_EQ(folder_.Plain("f.dat"), " " + longest);
  EXPECT_EQ(Run(AddScrambled, {path, longest + "x", "below"}, 8192),
            V{"below"});
  EXPECT_TRUE(error_);
  EXPECT_EQ(folder_.Plain("f.dat"), " " + longest);
}

}  // namespace
}  // namespace zivra
