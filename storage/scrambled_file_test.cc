#include "storage/scrambled_file.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "port/fake_env.h"
#include "port/test_folder.h"
#include "scramble/scramble.h"

namespace zivra {
namespace {

typedef std::vector<std::string> V;

class ScrambledFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  // Puts plain, scrambled under the file's own path text.
  void PutPlain(const std::string& name, std::string plain) {
    Scramble(String(Path(name).c_str()), &plain[0],
             static_cast<int32_t>(plain.size()));
    folder_.Put(name, plain);
  }
  std::string Plain(const std::string& name) {
    std::string bytes = folder_.Read(name);
    Scramble(String(Path(name).c_str()), &bytes[0],
             static_cast<int32_t>(bytes.size()));
    return bytes;
  }

  bool Write(const std::string& name, std::string text) {
    return WriteScrambledFile(String(Path(name).c_str()), Path(name).c_str(),
                              &text[0], static_cast<int32_t>(text.size()));
  }
  AppendOutcome Append(const std::string& name, const std::string& text) {
    return AppendScrambledFile(String(Path(name).c_str()), Path(name).c_str(),
                               String(text.c_str()));
  }
  bool Read(const std::string& name, std::string* plain, bool* missing) {
    String content;
    bool ok = ReadScrambledFile(String(Path(name).c_str()), Path(name).c_str(),
                                &content, missing);
    plain->assign(content.data, static_cast<size_t>(content.length));
    return ok;
  }

  TestFolder folder_;
};

// Every way through every operation takes the file's lock once, does all
// of its file work under it, and releases it.
TEST_F(ScrambledFileTest, EveryPathReleasesTheLock) {
  struct Case {
    const char* what;
    bool FakeEnv::*fault;  // null: none
    int op;                // 0 write, 1 append, 2 read
    const char* name;      // the file worked on; "old.dat" exists
  } cases[] = {
      {"write", nullptr, 0, "old.dat"},
      {"write, new folder", nullptr, 0, "new/f.dat"},
      {"write, temporary file", &FakeEnv::fail_create_temp, 0, "old.dat"},
      {"write, short write", &FakeEnv::short_write, 0, "old.dat"},
      {"write, sync", &FakeEnv::fail_sync, 0, "old.dat"},
      {"write, close", &FakeEnv::fail_close, 0, "old.dat"},
      {"write, replace", &FakeEnv::fail_replace, 0, "old.dat"},
      {"append", nullptr, 1, "old.dat"},
      {"append, missing file", nullptr, 1, "new/f.dat"},
      {"append, unreadable", &FakeEnv::fail_open_read, 1, "old.dat"},
      {"append, short read", &FakeEnv::short_read, 1, "old.dat"},
      {"append, replace", &FakeEnv::fail_replace, 1, "old.dat"},
      {"read", nullptr, 2, "old.dat"},
      {"read, missing file", nullptr, 2, "missing.dat"},
      {"read, missing folder", nullptr, 2, "none/f.dat"},
      {"read, unreadable", &FakeEnv::fail_open_read, 2, "old.dat"},
  };
  for (const Case& c : cases) {
    PutPlain("old.dat", "old");
    FakeEnv env;
    if (c.fault != nullptr) env.*c.fault = true;
    std::string plain;
    bool missing;
    switch (c.op) {
      case 0: Write(c.name, "text"); break;
      case 1: Append(c.name, "text"); break;
      case 2: Read(c.name, &plain, &missing); break;
    }
    EXPECT_EQ(env.locks_taken, V{Path(c.name)}) << c.what;
    EXPECT_EQ(env.lock_wait_ms, kFileLockWaitMs) << c.what;
    EXPECT_EQ(env.locks_held, 0) << c.what;
    EXPECT_EQ(env.bad_unlocks, 0) << c.what;
    EXPECT_EQ(env.unlocked_steps, 0) << c.what;
  }
}

TEST_F(ScrambledFileTest, NothingToWriteTakesNoLock) {
  FakeEnv env;
  EXPECT_FALSE(Write("f.dat", ""));
  EXPECT_EQ(Append("dir/", "x"), kWriteFailed);  // names no file
  EXPECT_TRUE(env.locks_taken.empty());
  EXPECT_EQ(folder_.List(), V{"dir"});
}

// A lock held elsewhere for the whole wait: every operation fails and the
// file keeps its content; no temporary file is made.
TEST_F(ScrambledFileTest, LockTimeoutChangesNothing) {
  PutPlain("f.dat", "old");
  const std::string before = folder_.Read("f.dat");
  FakeEnv env;
  env.lock_times_out = true;
  EXPECT_FALSE(Write("f.dat", "new"));
  EXPECT_EQ(Append("f.dat", "new"), kBusy);
  EXPECT_EQ(Append("missing.dat", "new"), kBusy);
  std::string plain = "untouched";
  bool missing = true;
  EXPECT_FALSE(Read("f.dat", &plain, &missing));
  EXPECT_FALSE(missing) << "a locked file is not a missing one";
  EXPECT_EQ(plain, "");
  EXPECT_EQ(folder_.Read("f.dat"), before);
  EXPECT_EQ(folder_.List(), V{"f.dat"});
  EXPECT_TRUE(env.temps_created.empty());
}

TEST_F(ScrambledFileTest, OperationsGiveTheirContent) {
  EXPECT_TRUE(Write("f.dat", "red"));
  EXPECT_EQ(Append("f.dat", "blue"), kAppended);
  EXPECT_EQ(Append("f.dat", "blue"), kAlreadyPresent);
  std::string plain;
  bool missing = true;
  EXPECT_TRUE(Read("f.dat", &plain, &missing));
  EXPECT_EQ(plain, "red blue");
  EXPECT_FALSE(missing);
  EXPECT_FALSE(Read("none.dat", &plain, &missing));
  EXPECT_TRUE(missing);
  EXPECT_EQ(Append("new/f.dat", "one"), kAppended);
  EXPECT_EQ(Plain("new/f.dat"), " one");
}

}  // namespace
}  // namespace zivra
