// The platform's file lock, between threads of this process: they take it
// through separate handles, as separate processes do.
#include <atomic>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "port/env.h"
#include "port/file_path.h"
#include "port/test_folder.h"

namespace zivra {
namespace {

// Longer than any test takes: a wait that ends only with a release.
const int kLongWaitMs = 30000;

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Put("a/f.dat", "");
    folder_.Put("b/g.dat", "");
  }
  // Whether another thread can take the lock of path at once.
  bool FreeElsewhere(const std::string& path) {
    bool taken = false;
    std::thread other([&] {
      FileLock* lock = g_env->LockFile(FilePath(path.c_str()), 0);
      taken = lock != nullptr;
      if (lock != nullptr) g_env->UnlockFile(lock);
    });
    other.join();
    return taken;
  }
  TestFolder folder_;
};

TEST_F(FileLockTest, OneHolderAtATime) {
  const std::string path = folder_.Path("a/f.dat");
  FileLock* lock = g_env->LockFile(FilePath(path.c_str()), kLongWaitMs);
  ASSERT_NE(lock, nullptr);
  EXPECT_FALSE(FreeElsewhere(path));
  // Other spellings of the same file share its lock.
#ifdef _WIN32
  std::string other = folder_.Path("A\\F.DAT");
#else
  std::string other = folder_.Path("a\\f.dat");
#endif
  EXPECT_FALSE(FreeElsewhere(other));
  EXPECT_TRUE(FreeElsewhere(folder_.Path("b/g.dat")));
  g_env->UnlockFile(lock);
  EXPECT_TRUE(FreeElsewhere(path));
}

TEST_F(FileLockTest, WaiterGetsTheLockOnceReleased) {
  const std::string path = folder_.Path("a/f.dat");
  FileLock* lock = g_env->LockFile(FilePath(path.c_str()), kLongWaitMs);
  ASSERT_NE(lock, nullptr);
  std::atomic<bool> released(false);
  bool waited_for_release = false;
  std::thread waiter([&] {
    FileLock* mine = g_env->LockFile(FilePath(path.c_str()), kLongWaitMs);
    waited_for_release = mine != nullptr && released;
    if (mine != nullptr) g_env->UnlockFile(mine);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  released = true;
  g_env->UnlockFile(lock);
  waiter.join();
  EXPECT_TRUE(waited_for_release);
}

TEST_F(FileLockTest, BoundedWaitGivesUp) {
  const std::string path = folder_.Path("a/f.dat");
  FileLock* lock = g_env->LockFile(FilePath(path.c_str()), kLongWaitMs);
  ASSERT_NE(lock, nullptr);
  FileLock* second = reinterpret_cast<FileLock*>(1);
  std::thread other(
      [&] { second = g_env->LockFile(FilePath(path.c_str()), 50); });
  other.join();
  EXPECT_EQ(second, nullptr);
  g_env->UnlockFile(lock);
}

#ifdef _WIN32
// A holder that ends without releasing, as a killed installer does: the
// next one takes the lock over.
TEST_F(FileLockTest, AbandonedLockIsTakenOver) {
  const std::string path = folder_.Path("a/f.dat");
  std::thread holder(
      [&] { ASSERT_NE(g_env->LockFile(FilePath(path.c_str()), 0), nullptr); });
  holder.join();
  FileLock* lock = g_env->LockFile(FilePath(path.c_str()), 0);
  EXPECT_NE(lock, nullptr);
  if (lock != nullptr) g_env->UnlockFile(lock);
}
#else
// A missing folder holds no file: reading there needs no lock, and makes
// no folder.
TEST_F(FileLockTest, MissingFolderLocksNothing) {
  FileLock* lock =
      g_env->LockFile(FilePath(folder_.Path("none/f.dat").c_str()), 0);
  EXPECT_NE(lock, nullptr);
  g_env->UnlockFile(lock);
  EXPECT_FALSE(folder_.Exists("none"));
}
#endif

}  // namespace
}  // namespace zivra
