#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <vector>

#include "gtest/gtest.h"
#include "log/capture_sink.h"
#include "port/failing_allocations.h"
#include "port/fake_env.h"
#include "port/test_folder.h"
#include "storage/system.h"

namespace zivra {
namespace {

class LoadTest : public ::testing::Test {
 protected:
  // Loads name from the folder; returns the bytes when the load succeeded.
  bool Load(const std::string& name, std::string* bytes = nullptr) {
    char* data = reinterpret_cast<char*>(1);
    size_ = 12345;
    bool ok = System::Load(folder_.Path(name).c_str(), &data, &size_);
    if (!ok) {
      EXPECT_EQ(data, nullptr);
      return false;
    }
    EXPECT_NE(data, nullptr);
    if (bytes != nullptr) bytes->assign(data, static_cast<size_t>(size_));
    env_.Free(data);
    return true;
  }

  void TearDown() override { EXPECT_EQ(env_.live_heap_bytes, 0u); }

  FakeEnv env_;
  TestFolder folder_;
  int32_t size_ = 0;
};

TEST_F(LoadTest, ReadsEveryByteAsItIs) {
  const std::string bytes("a\0b\r\nc\x80\xFF\r", 9);
  folder_.Put("f.dat", bytes);
  std::string got;
  EXPECT_TRUE(Load("f.dat", &got));
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(size_, 9);
}

TEST_F(LoadTest, EmptyFileGivesOneByteBuffer) {
  folder_.Put("empty", "");
  EXPECT_TRUE(Load("empty"));
  EXPECT_EQ(size_, 0);
}

TEST_F(LoadTest, FailuresAndTheirSizes) {
  folder_.Put("f.dat", "content");
  folder_.Put("dir/inside", "x");
  struct Case {
    const char* what;
    const char* name;
    void (*arrange)(FakeEnv*);
    int32_t size;
  } cases[] = {
      {"missing", "nothing.dat", [](FakeEnv*) {}, -1},
      {"a folder", "dir", [](FakeEnv*) {}, 0},
      {"open fails", "f.dat", [](FakeEnv* e) { e->fail_open_read = true; }, 0},
      {"shrank", "f.dat", [](FakeEnv* e) { e->short_read = true; }, 0},
      {"close fails", "f.dat", [](FakeEnv* e) { e->fail_close = true; }, 0},
      {"no memory", "f.dat", [](FakeEnv* e) { e->fail_malloc_from = 7; }, 0},
      {"2^31 bytes", "f.dat",
       [](FakeEnv* e) {
         e->override_status_size = true;
         e->status_size = int64_t{1} << 31;
       },
       0},
      {"over 4 GiB", "f.dat",
       [](FakeEnv* e) {
         e->override_status_size = true;
         e->status_size = (int64_t{1} << 32) + 7;
       },
       0},
  };
  for (const Case& c : cases) {
    FakeEnv env;
    c.arrange(&env);
    EXPECT_FALSE(Load(c.name)) << c.what;
    EXPECT_EQ(size_, c.size) << c.what;
  }
  EXPECT_EQ(folder_.Read("f.dat"), "content")
      << "the loader never changes the file";
}

// Only a regular disk file is read: a device, a pipe or a folder is
// refused at once, without waiting for a writer, and is no missing file.
TEST_F(LoadTest, NonFilesAreRefused) {
  folder_.Put("dir/inside", "x");
#ifdef _WIN32
  std::vector<std::string> paths = {folder_.Path("dir"), "NUL", "\\\\.\\NUL",
                                    "CON"};
#else
  ASSERT_EQ(mkfifo(folder_.Path("fifo").c_str(), 0600), 0);
  std::vector<std::string> paths = {folder_.Path("dir"), folder_.Path("fifo"),
                                    "/dev/null", "/dev/zero"};
#endif
  for (const std::string& path : paths) {
    char* data = reinterpret_cast<char*>(1);
    size_ = 12345;
    EXPECT_FALSE(System::Load(path.c_str(), &data, &size_)) << path;
    EXPECT_EQ(data, nullptr) << path;
    EXPECT_EQ(size_, 0) << path;
  }
}

// A missing file with a complete copy beside it: the copy takes its place
// and is read; one that cannot is no missing file but an unreadable one.
TEST_F(LoadTest, CompleteCopyOfAMissingFile) {
  folder_.Put("f.dat.zvrnew", "whole");
  folder_.Put("f.dat.zvrtmp", "partial");
  {
    FakeEnv env;
    env.fail_replace = true;
    EXPECT_FALSE(Load("f.dat"));
    EXPECT_EQ(size_, 0);
  }
  std::string got;
  EXPECT_TRUE(Load("f.dat", &got));
  EXPECT_EQ(got, "whole");
  // The partial copy is left to the next writer, which removes it.
  EXPECT_EQ(folder_.List(),
            (std::vector<std::string>{"f.dat", "f.dat.zvrtmp"}));
}

// The copies a replace stopped midway left: beside a missing file they are
// settled, the newest whole content taking its place; beside a file in
// place a reader reads that file and leaves them to the next writer.
TEST_F(LoadTest, CopiesBesideTheFile) {
  typedef std::vector<std::string> V;
  struct Case {
    V before;
    const char* content;
    V after;
  } cases[] = {
      {{"f.dat", "f.dat.zvrold"}, "f.dat", {"f.dat", "f.dat.zvrold"}},
      {{"f.dat", "f.dat.zvrnew"}, "f.dat", {"f.dat", "f.dat.zvrnew"}},
      {{"f.dat.zvrold"}, "f.dat.zvrold", {"f.dat"}},
      {{"f.dat.zvrnew", "f.dat.zvrold"}, "f.dat.zvrnew", {"f.dat"}},
  };
  for (const Case& c : cases) {
    folder_.Empty();
    for (const std::string& name : c.before) folder_.Put(name, name);
    std::string got;
    EXPECT_TRUE(Load("f.dat", &got)) << c.content;
    EXPECT_EQ(got, c.content);
    EXPECT_EQ(folder_.List(), c.after) << c.content;
  }
}

TEST_F(LoadTest, FileThatGrewGivesTheSizeFirstFound) {
  folder_.Put("f.dat", "0123456789");
  env_.override_status_size = true;
  env_.status_size = 4;
  std::string got;
  EXPECT_TRUE(Load("f.dat", &got));
  EXPECT_EQ(got, "0123");
}

TEST_F(LoadTest, ReportsToTheDefaultChannel) {
  folder_.Put("dir/inside", "x");
  CaptureSink sink;
  g_defaultChannel.threshold = 3;  // let the loader's level-3 lines through
  Load("nothing.dat");
  Load("dir");
  g_defaultChannel.threshold = 2;
  Load("nothing.dat");
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_NE(sink.lines[0].find("||System::Load(" + folder_.Path("nothing.dat") +
                               ") file does not exist\r\n"),
            std::string::npos)
      << sink.lines[0];
  EXPECT_NE(sink.lines[1].find("||System::Load(" + folder_.Path("dir") +
                               ") Fopen() failed\r\n"),
            std::string::npos)
      << sink.lines[1];
}

TEST_F(LoadTest, EachAllocationFailing) {
  folder_.Put("f.dat", "content");
  int made = ForEachFailingAllocation(env_, [&](int k) {
    env_.fail_malloc_at = k;
    std::string got;
    bool loaded = Load("f.dat", &got);
    EXPECT_EQ(loaded, !Disarm(env_)) << k;
    EXPECT_EQ(size_, loaded ? 7 : 0);
    EXPECT_EQ(got, loaded ? "content" : "");
  });
  EXPECT_EQ(made, 1) << "one buffer, no copy";
}

}  // namespace
}  // namespace zivra
