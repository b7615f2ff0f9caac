#include "storage/scrambled_file.h"

#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "port/cpu.h"
#include "port/failing_allocations.h"
#include "port/fake_env.h"
#include "storage/scoped_file_lock.h"
#include "storage/scrambled_folder.h"
#include "storage/scrambled_list.h"

namespace zivra {
namespace {

typedef std::vector<std::string> V;

class ScrambledFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }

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

  ScrambledFolder folder_;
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
    folder_.PutPlain("old.dat", "old");
    FakeEnv env;
    if (c.fault != nullptr) env.*c.fault = true;
    std::string plain;
    bool missing;
    switch (c.op) {
      case 0:
        Write(c.name, "text");
        break;
      case 1:
        Append(c.name, "text");
        break;
      case 2:
        Read(c.name, &plain, &missing);
        break;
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

// A device name on the path is refused before anything is made: no
// folder, no file, no lock, and the text stays as it was.
TEST_F(ScrambledFileTest, DeviceNamesAreRefusedBeforeAnything) {
  const char* names[] = {"CON/f.dat", "sub/aux.txt/f.dat", "COM1", "nul",
                         "Lpt9. /f.dat"};
  for (const char* name : names) {
    FakeEnv env;
    std::string text = "text";
    EXPECT_FALSE(WriteScrambledFile(String(Path(name).c_str()),
                                    Path(name).c_str(), &text[0], 4))
        << name;
    EXPECT_EQ(text, "text") << name;
    EXPECT_EQ(Append(name, "text"), kWriteFailed) << name;
    std::string plain;
    bool missing = true;
    EXPECT_FALSE(Read(name, &plain, &missing)) << name;
    EXPECT_FALSE(missing) << name;
    EXPECT_TRUE(env.locks_taken.empty()) << name;
    EXPECT_TRUE(folder_.List().empty()) << name;
  }
  // A name that only begins like one is a name.
  EXPECT_TRUE(Write("CONSOLE/f.dat", "text"));
  EXPECT_EQ(folder_.Plain("CONSOLE/f.dat"), "text");
#ifndef _WIN32
  // Where the file system reads no device names (POSIX), they are names.
  FakeEnv env;
  env.reads_device_names = false;
  EXPECT_TRUE(Write("CON/f.dat", "text"));
  EXPECT_EQ(Append("CON/f.dat", "more"), kAppended);
  EXPECT_EQ(folder_.Plain("CON/f.dat"), "text more");
#endif
}

// A copy's name is the file's and seven bytes more, and the file system
// takes 255 for one name. A longer name is refused by the writing commands
// before they make anything; a missing file under it is missing, with no
// copy looked for, and an existing one is read and can be deleted, since
// no copy can lie beside it.
TEST_F(ScrambledFileTest, NamesTooLongForTheirCopies) {
  for (size_t length : {249, 250, 255}) {
    const std::string name = "new/" + std::string(length, 'n');
    const std::string what = std::to_string(length) + " bytes";
    FakeEnv env;
    EXPECT_FALSE(Write(name, "Pro")) << what;
    EXPECT_EQ(Append(name, "Pro"), kWriteFailed) << what;
    EXPECT_EQ(AddScrambledEntry(String(Path(name).c_str()), Path(name).c_str(),
                                String("Pro")),
              kListWriteFailed)
        << what;
    EXPECT_TRUE(env.locks_taken.empty()) << what;
    EXPECT_TRUE(env.folders_requested.empty()) << what;
    EXPECT_EQ(RemoveScrambledEntry(String(Path(name).c_str()),
                                   Path(name).c_str(), String("Pro")),
              kListUnchanged)
        << what;
    std::string plain;
    bool missing = false;
    EXPECT_FALSE(Read(name, &plain, &missing)) << what;
    EXPECT_TRUE(missing) << what;
    EXPECT_EQ(folder_.List(), V{}) << what;
    EXPECT_EQ(env.replaces, 0) << what;

    folder_.PutPlain(name, "Pro Studio");
    EXPECT_TRUE(Read(name, &plain, &missing)) << what;
    EXPECT_EQ(plain, "Pro Studio") << what;
    EXPECT_EQ(RemoveScrambledEntry(String(Path(name).c_str()),
                                   Path(name).c_str(), String("Pro Studio")),
              kListChanged)
        << what;
    EXPECT_EQ(folder_.List(), V{"new"}) << what;
    folder_.Empty();
  }
  // The longest name that leaves its copies room.
  const std::string fits(248, 'n');
  EXPECT_TRUE(Write(fits, "Pro"));
  EXPECT_EQ(Append(fits, "Studio"), kAppended);
  EXPECT_EQ(folder_.Plain(fits), "Pro Studio");
  EXPECT_EQ(folder_.List(), V{fits});
}

// A lock held elsewhere for the whole wait: every operation fails and the
// file keeps its content; no temporary file is made.
TEST_F(ScrambledFileTest, LockTimeoutChangesNothing) {
  folder_.PutPlain("f.dat", "old");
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
  EXPECT_EQ(folder_.Plain("new/f.dat"), " one");
}

// The append answers with its search (find_in_scrambled_test.cc takes it
// through every boundary) and keeps the file's bytes as they are: present,
// the file is untouched; absent, its bytes are a prefix of the new ones.
// A needle in the first stretch, across each joint of stretches, in the
// tail, and one past the content's first NUL, for each kind of processor.
// A content with a NUL is no text, and is only ever found in, never added
// to.
TEST_F(ScrambledFileTest, AppendKeepsTheBytesAndAddsOnlyWhatIsAbsent) {
  const int best = BestVectorKind();
  const std::string needle = "needle";
  const int32_t n = static_cast<int32_t>(needle.size());
  const int32_t size = 50003;
  for (int kind = kNoVector; kind <= best; ++kind) {
    g_bestVectorKind = kind;
    StretchCursor layout(String(Path("f.dat").c_str()), size, n);
    const int32_t stretch = layout.stretch_bytes();
    std::vector<int32_t> places = {0, size - n, layout.stretches() * stretch};
    for (int k = 1; k < layout.stretches(); ++k)
      places.push_back(k * stretch - n / 2);
    for (int32_t at : places) {
      for (int32_t nul : {-1, at - 1}) {
        if (at + n > size) continue;
        std::string plain(static_cast<size_t>(size), 'x');
        plain.replace(static_cast<size_t>(at), needle.size(), needle);
        if (nul >= 0) plain[static_cast<size_t>(nul)] = '\0';
        bool present =
            String(size, plain.data()).Find(String(needle.c_str()), 0) >= 0;
        folder_.PutPlain("f.dat", plain);
        const std::string before = folder_.Read("f.dat");
        std::string what = "kind " + std::to_string(kind) + ", a needle at " +
                           std::to_string(at) + ", NUL at " +
                           std::to_string(nul);
        AppendOutcome outcome = Append("f.dat", needle);
        if (present) {
          EXPECT_EQ(outcome, kAlreadyPresent) << what;
          EXPECT_EQ(folder_.Read("f.dat"), before) << what;
        } else if (nul >= 0) {
          // A NUL byte is no text: nothing is added behind it.
          EXPECT_EQ(outcome, kNotText) << what;
          EXPECT_EQ(folder_.Read("f.dat"), before) << what;
        } else {
          EXPECT_EQ(outcome, kAppended) << what;
          std::string after = folder_.Read("f.dat");
          EXPECT_EQ(after.substr(0, before.size()), before) << what;
          EXPECT_EQ(folder_.Plain("f.dat"), plain + " " + needle) << what;
        }
      }
    }
  }
  g_bestVectorKind = best;
}

// The search looks the content over while it unscrambles it: a byte that
// is no text in any stretch, at a joint or in the tail keeps the file as it
// was, and a tab, which is text, lets the append go on.
TEST_F(ScrambledFileTest, AppendLooksAtEveryByteOfTheContent) {
  const int best = BestVectorKind();
  const int32_t size = 50003;
  for (int kind = kNoVector; kind <= best; ++kind) {
    g_bestVectorKind = kind;
    StretchCursor layout(String(Path("f.dat").c_str()), size, 6);
    const int32_t stretch = layout.stretch_bytes();
    std::vector<int32_t> places = {0, size - 1, layout.stretches() * stretch};
    for (int k = 1; k < layout.stretches(); ++k) {
      places.push_back(k * stretch - 1);
      places.push_back(k * stretch + stretch / 2);
    }
    for (int32_t at : places) {
      if (at >= size) continue;  // no tail
      for (char byte : {'\x01', '\x81', '\t'}) {
        std::string plain(static_cast<size_t>(size), 'x');
        plain[static_cast<size_t>(at)] = byte;
        folder_.PutPlain("f.dat", plain);
        const std::string before = folder_.Read("f.dat");
        std::string what = "kind " + std::to_string(kind) + ", byte " +
                           std::to_string(static_cast<unsigned char>(byte)) +
                           " at " + std::to_string(at);
        if (byte == '\t') {
          EXPECT_EQ(Append("f.dat", "needle"), kAppended) << what;
          EXPECT_EQ(folder_.Plain("f.dat"), plain + " needle") << what;
        } else {
          EXPECT_EQ(Append("f.dat", "needle"), kNotText) << what;
          EXPECT_EQ(folder_.Read("f.dat"), before) << what;
        }
      }
    }
  }
  g_bestVectorKind = best;
}

TEST_F(ScrambledFileTest, AppendHoldsTheFileOnce) {
  FakeEnv env;
  const int32_t kSize = 4 * 1024 * 1024;
  folder_.PutPlain("big.dat", std::string(kSize, 'y'));
  env.peak_heap_bytes = env.live_heap_bytes;
  size_t base = env.live_heap_bytes;
  EXPECT_EQ(Append("big.dat", "new"), kAppended);
  // The content once, its new tail, and a bounded window.
  EXPECT_LE(env.peak_heap_bytes - base, size_t{kSize} + 256 * 1024);
  EXPECT_EQ(folder_.Plain("big.dat"), std::string(kSize, 'y') + " new");
}

typedef std::map<std::string, std::string> Files;

// Out of memory in the scrambled-file operations: over each allocation they
// make, a failing one gives the failure outcome and leaves every file as it
// was; a run without a failure gives the ordinary result. The folders on
// the path are made before the file is locked, so a failure may leave
// them: the snapshots hold the files only.
class ScrambledFileOutOfMemoryTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) { return folder_.Path(name); }

  FakeEnv env_;
  ScrambledFolder folder_;
};

TEST_F(ScrambledFileOutOfMemoryTest, Append) {
  struct Case {
    const char* what;
    const char* existing;  // plain content, or null for no file
    const char* text;
    AppendOutcome done;  // the outcome when nothing fails
    const char* after;   // the plain content then
  } cases[] = {
      {"missing file", nullptr, "Pro", kAppended, " Pro"},
      {"existing file", " Pro", "Studio", kAppended, " Pro Studio"},
      {"text present", " Pro Studio", "Studio", kAlreadyPresent, " Pro Studio"},
  };
  for (const Case& c : cases) {
    int made = ForEachFailingAllocation(env_, [&](int k) {
      std::filesystem::remove_all(PathOf("d"));
      if (c.existing != nullptr) folder_.PutPlain("d/f.dat", c.existing);
      Files before = folder_.Snapshot();
      String key(PathOf("d/f.dat").c_str());
      String text(c.text);
      env_.fail_malloc_at = k;
      AppendOutcome outcome =
          AppendScrambledFile(key, PathOf("d/f.dat").c_str(), text);
      if (!Disarm(env_)) {
        EXPECT_EQ(outcome, c.done) << c.what;
        EXPECT_EQ(folder_.Plain("d/f.dat"), c.after) << c.what;
        return;
      }
      EXPECT_NE(outcome, kAppended) << c.what << " failing allocation " << k;
      EXPECT_EQ(folder_.Snapshot(), before)
          << c.what << " failing allocation " << k;
    });
    EXPECT_GE(made, 2) << c.what;
  }
}

TEST_F(ScrambledFileOutOfMemoryTest, Write) {
  int made = ForEachFailingAllocation(env_, [&](int k) {
    folder_.PutPlain("d/f.dat", "old");
    Files before = folder_.Snapshot();
    String key(PathOf("d/f.dat").c_str());
    std::string text = "new";
    env_.fail_malloc_at = k;
    bool written = WriteScrambledFile(key, PathOf("d/f.dat").c_str(), &text[0],
                                      static_cast<int32_t>(text.size()));
    EXPECT_EQ(written, !Disarm(env_)) << k;
    if (written) {
      EXPECT_EQ(folder_.Plain("d/f.dat"), "new");
    } else {
      EXPECT_EQ(folder_.Snapshot(), before) << k;
    }
  });
  EXPECT_GE(made, 1);
}

TEST_F(ScrambledFileOutOfMemoryTest, Read) {
  folder_.PutPlain("f.dat", " Pro");
  int made = ForEachFailingAllocation(env_, [&](int k) {
    String key(PathOf("f.dat").c_str());
    env_.fail_malloc_at = k;
    String plain;
    bool missing = true;
    bool read =
        ReadScrambledFile(key, PathOf("f.dat").c_str(), &plain, &missing);
    EXPECT_EQ(read, !Disarm(env_)) << k;
    EXPECT_FALSE(missing);
    EXPECT_STREQ(plain.data, read ? " Pro" : "") << k;
  });
  EXPECT_EQ(made, 2) << "the String, then the loaded buffer it takes over";
}

// A key or text whose own allocation failed must not be used as the empty
// text: that would scramble under another key, or append a bare space.
TEST_F(ScrambledFileOutOfMemoryTest, InvalidArgumentsChangeNothing) {
  folder_.PutPlain("f.dat", " Pro");
  Files before = folder_.Snapshot();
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
  EXPECT_EQ(folder_.Snapshot(), before);
}

}  // namespace
}  // namespace zivra
