#include "storage/scrambled_file.h"

#include <map>
#include <string>

#include "gtest/gtest.h"
#include "port/failing_allocations.h"
#include "port/fake_env.h"
#include "port/test_folder.h"
#include "scramble/scramble.h"

namespace zivra {
namespace {

typedef std::map<std::string, std::string> Files;

// Out of memory in the scrambled-file operations: over each allocation they
// make, a failing one gives the failure outcome and leaves every file as it
// was; a run without a failure gives the ordinary result.
class ScrambledFileOutOfMemoryTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) { return folder_.Path(name); }

  // Every file and folder below the test folder, with the files' bytes.
  Files Snapshot() {
    Files files;
    for (const std::string& name : folder_.List()) {
      bool folder = std::filesystem::is_directory(PathOf(name));
      files[name] = folder ? "(folder)" : folder_.Read(name);
    }
    return files;
  }

  // Puts the plain text, scrambled under the file's path, as name.
  void PutPlain(const std::string& name, std::string plain) {
    Scramble(String(PathOf(name).c_str()), &plain[0],
             static_cast<int32_t>(plain.size()));
    folder_.Put(name, plain);
  }
  std::string Plain(const std::string& name) {
    std::string bytes = folder_.Read(name);
    Scramble(String(PathOf(name).c_str()), &bytes[0],
             static_cast<int32_t>(bytes.size()));
    return bytes;
  }

  FakeEnv env_;
  TestFolder folder_;
};

TEST_F(ScrambledFileOutOfMemoryTest, Append) {
  struct Case {
    const char* what;
    const char* existing;  // plain content, or null for no file
    const char* text;
    AppendOutcome done;    // the outcome when nothing fails
    const char* after;     // the plain content then
  } cases[] = {
      {"missing file", nullptr, "Pro", kAppended, " Pro"},
      {"existing file", " Pro", "Studio", kAppended, " Pro Studio"},
      {"text present", " Pro Studio", "Studio", kAlreadyPresent,
       " Pro Studio"},
  };
  for (const Case& c : cases) {
    int made = ForEachFailingAllocation(env_, [&](int k) {
      std::filesystem::remove_all(PathOf("d"));
      if (c.existing != nullptr) PutPlain("d/f.dat", c.existing);
      Files before = Snapshot();
      String key(PathOf("d/f.dat").c_str());
      String text(c.text);
      env_.fail_malloc_at = k;
      AppendOutcome outcome =
          AppendScrambledFile(key, PathOf("d/f.dat").c_str(), text);
      if (!Disarm(env_)) {
        EXPECT_EQ(outcome, c.done) << c.what;
        EXPECT_EQ(Plain("d/f.dat"), c.after) << c.what;
        return;
      }
      EXPECT_NE(outcome, kAppended) << c.what << " failing allocation " << k;
      EXPECT_EQ(Snapshot(), before) << c.what << " failing allocation " << k;
    });
    EXPECT_GE(made, 2) << c.what;
  }
}

TEST_F(ScrambledFileOutOfMemoryTest, Write) {
  int made = ForEachFailingAllocation(env_, [&](int k) {
    PutPlain("d/f.dat", "old");
    Files before = Snapshot();
    String key(PathOf("d/f.dat").c_str());
    std::string text = "new";
    env_.fail_malloc_at = k;
    bool written = WriteScrambledFile(key, PathOf("d/f.dat").c_str(), &text[0],
                                      static_cast<int32_t>(text.size()));
    EXPECT_EQ(written, !Disarm(env_)) << k;
    if (written) {
      EXPECT_EQ(Plain("d/f.dat"), "new");
    } else {
      EXPECT_EQ(Snapshot(), before) << k;
    }
  });
  EXPECT_GT(made, 3);
}

TEST_F(ScrambledFileOutOfMemoryTest, Read) {
  PutPlain("f.dat", " Pro");
  int made = ForEachFailingAllocation(env_, [&](int k) {
    String key(PathOf("f.dat").c_str());
    env_.fail_malloc_at = k;
    String plain;
    bool missing = true;
    bool read = ReadScrambledFile(key, PathOf("f.dat").c_str(), &plain, &missing);
    EXPECT_EQ(read, !Disarm(env_)) << k;
    EXPECT_FALSE(missing);
    EXPECT_STREQ(plain.data, read ? " Pro" : "") << k;
  });
  EXPECT_EQ(made, 2) << "the String, then the loaded buffer it takes over";
}

// A key or text whose own allocation failed must not be used as the empty
// text: that would scramble under another key, or append a bare space.
TEST_F(ScrambledFileOutOfMemoryTest, InvalidArgumentsChangeNothing) {
  PutPlain("f.dat", " Pro");
  Files before = Snapshot();
  const std::string path = PathOf("f.dat");
  String good_key(path.c_str());
  String good_text("Studio");
  env_.fail_malloc_at = 1;
  String bad("lost");
  EXPECT_EQ(AppendScrambledFile(bad, path.c_str(), good_text), kNoMemory);
  EXPECT_EQ(AppendScrambledFile(good_key, path.c_str(), bad), kNoMemory);
  std::string text = "new";
  EXPECT_FALSE(WriteScrambledFile(bad, path.c_str(), &text[0], 3));
  EXPECT_EQ(text, "new") << "not scrambled under the empty key";
  String plain;
  bool missing = true;
  EXPECT_FALSE(ReadScrambledFile(bad, path.c_str(), &plain, &missing));
  EXPECT_FALSE(missing);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace zivra
