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

}  // namespace
}  // namespace zivra
