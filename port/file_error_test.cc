// The platform Env keeps the cause of a file call that failed, in its own
// terms and the system's code, until another call fails: a later call that
// works leaves it, so a caller that cleans up after a failure still reads
// why the failure happened.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "port/env.h"
#include "port/file_path.h"
#include "port/test_folder.h"

namespace zivra {
namespace {

class FileErrorTest : public ::testing::Test {
 public:
  std::string Path(const std::string& name) { return folder_.Path(name); }

 protected:
  void SetUp() override {
    folder_.Put("file.dat", "content");
    folder_.Put("sub/inner.dat", "");
  }
  TestFolder folder_;
};

TEST_F(FileErrorTest, EachFailedCallRecordsItsCause) {
  struct Case {
    const char* what;
    std::function<bool(FileErrorTest*)> fails;  // true when the call failed
    FileFailure failure;
  };
  const Case cases[] = {
      {"open of a missing file",
       [](FileErrorTest* t) {
         return g_env->OpenRead(FilePath(t->Path("missing.dat").c_str())) ==
                nullptr;
       },
       kFailNotFound},
      {"open of a folder",
       [](FileErrorTest* t) {
         return g_env->OpenRead(FilePath(t->Path("sub").c_str())) == nullptr;
       },
       kNoFailure},  // any cause but none
      {"creating below a missing folder",
       [](FileErrorTest* t) {
         return g_env->CreateNew(FilePath(t->Path("none/f.dat").c_str())) ==
                nullptr;
       },
       kFailNotFound},
      {"creating below a file",
       [](FileErrorTest* t) {
         return g_env->CreateNew(FilePath(t->Path("file.dat/f.dat").c_str())) ==
                nullptr;
       },
       kFailNotFound},
      {"creating where a file is",
       [](FileErrorTest* t) {
         return g_env->CreateNew(FilePath(t->Path("file.dat").c_str())) ==
                nullptr;
       },
       kNoFailure},
      {"renaming a missing file",
       [](FileErrorTest* t) {
         return !g_env->Rename(FilePath(t->Path("missing.dat").c_str()),
                               FilePath(t->Path("other.dat").c_str()));
       },
       kFailNotFound},
      {"replacing from a missing file",
       [](FileErrorTest* t) {
         return !g_env->Replace(FilePath(t->Path("missing.dat").c_str()),
                                FilePath(t->Path("new.dat").c_str()),
                                FilePath(t->Path("new.dat.old").c_str()));
       },
       kFailNotFound},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.fails(this)) << c.what;
    FileError error = g_env->LastFileError();
    EXPECT_NE(error.code, 0u) << c.what;
    if (c.failure == kNoFailure) {
      EXPECT_NE(error.failure, kNoFailure) << c.what;
    } else {
      EXPECT_EQ(error.failure, c.failure) << c.what;
    }
    // Calls that work keep it: the cleanup after a failure is no failure.
    File* file = g_env->OpenRead(FilePath(Path("file.dat").c_str()));
    ASSERT_NE(file, nullptr);
    g_env->Close(file);
    g_env->Remove(FilePath(Path("missing.dat").c_str()));
    EXPECT_EQ(g_env->StatusOf(FilePath(Path("missing.dat").c_str()), nullptr),
              kMissing);
    EXPECT_EQ(g_env->LastFileError().code, error.code) << c.what;
  }
}

// A folder request that finds the folder there already is no failure.
TEST_F(FileErrorTest, AFolderThatIsThereIsNoFailure) {
  ASSERT_EQ(g_env->OpenRead(FilePath(Path("missing.dat").c_str())), nullptr);
  FileError before = g_env->LastFileError();
  g_env->MakeFolder(FilePath(Path("sub").c_str()));
  EXPECT_EQ(g_env->LastFileError().code, before.code);
  g_env->MakeFolder(FilePath(Path("file.dat/sub").c_str()));
  EXPECT_NE(g_env->LastFileError().failure, kNoFailure);
}

// A lock that another thread holds all along, asked for without waiting.
TEST_F(FileErrorTest, ALockHeldElsewhereIsLocked) {
  const std::string path = Path("file.dat");
  std::atomic<int> stage{0};  // 1: held, 2: looked at
  bool held = false;
  std::thread holder([&] {
    FileLock* lock = g_env->LockFile(FilePath(path.c_str()), 0);
    held = lock != nullptr;
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    if (lock != nullptr) g_env->UnlockFile(lock);
  });
  while (stage != 1) std::this_thread::yield();
  EXPECT_TRUE(held);
  EXPECT_EQ(g_env->LockFile(FilePath(path.c_str()), 0), nullptr);
  EXPECT_EQ(g_env->LastFileError().failure, kFailLocked);
  stage = 2;
  holder.join();
}

}  // namespace
}  // namespace zivra
