// What the commands find after a replace that was stopped midway: the old
// or the new list whole, never an empty one.
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "port/fake_env.h"
#include "port/file_path.h"
#include "storage/scrambled_file.h"
#include "storage/scrambled_folder.h"
#include "storage/system.h"

namespace zivra {
namespace {

typedef std::vector<std::string> V;

typedef std::map<std::string, std::string> Files;

class RecoveryTest : public ::testing::Test {
 protected:
  std::string Path() const { return folder_.Path("f.dat"); }
  AppendOutcome Append(const std::string& text) {
    return AppendScrambledFile(String(Path().c_str()), Path().c_str(),
                               String(text.c_str()));
  }
  bool Read(std::string* plain) {
    String content;
    bool missing;
    bool ok = ReadScrambledFile(String(Path().c_str()), Path().c_str(),
                                &content, &missing);
    plain->assign(content.data, static_cast<size_t>(content.length));
    return ok;
  }
  std::string Plain() const { return folder_.Plain("f.dat"); }

  ScrambledFolder folder_;
};

// The list's whole new content under the complete copy's name and no file,
// as a replace on FAT leaves it when the power fails between its two steps.
TEST_F(RecoveryTest, VanishedFileIsPutBackByEveryCommand) {
  struct Case {
    const char* command;
    std::string want;  // the list afterwards; empty: no file
  } cases[] = {
      {"append", "Pro Studio Home"},
      {"read", "Pro Studio"},
      {"delete", ""},
  };
  for (const Case& c : cases) {
    folder_.Empty();
    folder_.Put("f.dat.zvrnew",
                ScrambledFolder::Scrambled(Path(), "Pro Studio"));
    FakeEnv env;
    std::string command = c.command;
    if (command == "append") {
      EXPECT_EQ(Append("Home"), kAppended);
    } else if (command == "read") {
      std::string got;
      EXPECT_TRUE(Read(&got));
      EXPECT_EQ(got, "Pro Studio");
    } else {
      EXPECT_TRUE(System::Delete(FilePath(Path().c_str())));
    }
    if (c.want.empty()) {
      EXPECT_EQ(folder_.List(), V{}) << c.command;
    } else {
      EXPECT_EQ(folder_.List(), V{"f.dat"}) << c.command;
      EXPECT_EQ(Plain(), c.want) << c.command;
    }
  }
}

TEST_F(RecoveryTest, AppendStoppedAfterEachStep) {
  for (bool two_step : {false, true}) {
    for (int stop = 1;; ++stop) {
      std::string where = std::string(two_step ? "two-step" : "rename") +
                          " replace, stop after step " + std::to_string(stop);
      folder_.Empty();
      folder_.PutPlain("f.dat", "Pro Studio");
      int steps;
      {
        FakeEnv env;
        env.two_step_replace = two_step;
        env.stop_after_steps = stop;
        Append("Home");
        steps = env.steps;
      }
      if (steps < stop) break;
      // Each command after the stop, on its own copy of what it left.
      const Files left = folder_.Snapshot();
      FakeEnv env;
      std::string got;
      EXPECT_TRUE(Read(&got)) << where;
      EXPECT_TRUE(got == "Pro Studio" || got == "Pro Studio Home")
          << where << ": " << got;
      EXPECT_EQ(Append("Extra"), kAppended) << where;
      EXPECT_EQ(Plain(), got + " Extra") << where;
      EXPECT_EQ(folder_.List(), V{"f.dat"}) << where;

      folder_.Restore(left);
      EXPECT_EQ(Append("Extra"), kAppended) << where;
      std::string extended = Plain();
      EXPECT_TRUE(extended == "Pro Studio Extra" ||
                  extended == "Pro Studio Home Extra")
          << where << ": " << extended;

      folder_.Restore(left);
      EXPECT_TRUE(System::Delete(FilePath(Path().c_str()))) << where;
      EXPECT_EQ(folder_.List(), V{}) << where;
    }
  }
}

}  // namespace
}  // namespace zivra
