#include "storage/scrambled_list.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "port/failing_allocations.h"
#include "port/fake_env.h"
#include "storage/scrambled_folder.h"

namespace zivra {
namespace {

typedef std::vector<std::string> V;

// A content that stands for a missing file.
const char kMissing[] = "<missing>";

class ScrambledListTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  // As the folder's, with kMissing standing for no file.
  void PutPlain(const std::string& name, const std::string& plain) {
    if (plain == kMissing) {
      folder_.Empty();
      return;
    }
    folder_.PutPlain(name, plain);
  }
  std::string Plain(const std::string& name) {
    return folder_.Exists(name) ? folder_.Plain(name) : kMissing;
  }

  ListOutcome Add(const std::string& name, const std::string& text) {
    return AddScrambledEntry(String(Path(name).c_str()), Path(name).c_str(),
                             String(text.c_str()));
  }
  ListOutcome Remove(const std::string& name, const std::string& text) {
    return RemoveScrambledEntry(String(Path(name).c_str()), Path(name).c_str(),
                                String(text.c_str()));
  }

  ScrambledFolder folder_;
};

// The whole-entry rule: an entry starts at the content's start or after a
// space and ends at its end or before a space; each removed entry takes one
// space with it, the one before it or, at the start, the one after it.
TEST_F(ScrambledListTest, AddAndRemoveByWholeEntries) {
  struct Case {
    const char* before;
    bool add;  // false: remove
    const char* text;
    const char* after;
    ListOutcome outcome;
  } cases[] = {
      {kMissing, true, "Pro", " Pro", kListChanged},
      {" Professional", true, "Pro", " Professional Pro", kListChanged},
      {" Pro", true, "Professional", " Pro Professional", kListChanged},
      {" Pro", true, "Pro", " Pro", kListUnchanged},
      {"Pro Studio", true, "Pro", "Pro Studio", kListUnchanged},
      {"Pro Studio", true, "Studio", "Pro Studio", kListUnchanged},
      {" Studio Pro", true, "Pro", " Studio Pro", kListUnchanged},
      {" ProStudio", true, "Studio", " ProStudio Studio", kListChanged},
      {" pro", true, "Pro", " pro Pro", kListChanged},  // bytes, case kept

      {" Pro Professional", false, "Pro", " Professional", kListChanged},
      {"Pro Studio", false, "Pro", "Studio", kListChanged},
      {" Professional", false, "Pro", " Professional", kListUnchanged},
      {" Professional Pro", false, "Pro", " Professional", kListChanged},
      {" Studio Pro Max", false, "Pro", " Studio Max", kListChanged},
      {" Pro Studio Pro Pro", false, "Pro", " Studio", kListChanged},
      {"Pro Pro Studio", false, "Pro", "Studio", kListChanged},
      {"Pro  Studio", false, "Pro", " Studio", kListChanged},
      {" Studio  Pro", false, "Pro", " Studio ", kListChanged},
      {" a b c", false, "a b", " c", kListChanged},
      {" ab b", false, "b", " ab", kListChanged},
      {" ba b", false, "b", " ba", kListChanged},
      {" bab", false, "b", " bab", kListUnchanged},
      {" Pro", false, "Pro", kMissing, kListChanged},
      {"Pro", false, "Pro", kMissing, kListChanged},
      {" Pro  Pro ", false, "Pro", kMissing, kListChanged},
      {" Pro", false, "Studio", " Pro", kListUnchanged},
      {kMissing, false, "Pro", kMissing, kListUnchanged},
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.add ? "add " : "remove ") + c.text +
                       " to/from \"" + c.before + "\"";
    PutPlain("f.dat", c.before);
    const std::string bytes = folder_.Read("f.dat");
    FakeEnv env;
    ListOutcome outcome =
        c.add ? Add("f.dat", c.text) : Remove("f.dat", c.text);
    EXPECT_EQ(outcome, c.outcome) << what;
    EXPECT_EQ(Plain("f.dat"), c.after) << what;
    if (outcome == kListUnchanged && folder_.Exists("f.dat")) {
      EXPECT_EQ(folder_.Read("f.dat"), bytes) << what << ": rewritten";
      EXPECT_EQ(env.replaces, 0) << what;
    }
    EXPECT_EQ(env.locks_taken, V{Path("f.dat")}) << what;
    EXPECT_EQ(env.locks_held, 0) << what;
    EXPECT_EQ(env.unlocked_steps, 0) << what;
  }
}

// A text that could never be an entry is refused before the file is looked
// at: no lock, no folder, no change. A new entry is one word; a removal may
// hold inner spaces, for the runs that lists filled before held.
TEST_F(ScrambledListTest, RefusesTextsThatCannotBeEntries) {
  struct Case {
    std::string text;
    bool add_refused, remove_refused;
  } cases[] = {
      {"", true, true},
      {" Pro", true, true},
      {"Pro ", true, true},
      {" ", true, true},
      {"a b ", true, true},
      {std::string(kMaxEntryLength + 1, 'x'), true, true},
      {"Pro\tMax", true, true},
      {"Pro\r", true, true},
      {"\nPro", true, true},
      {"Pro\x01", true, true},  // no text: it would lock the list
      {"Pro\x81", true, true},  // undefined in 1252
      {"a b", true, false},
      {"Zivra Studio 2026", true, false},
  };
  for (const Case& c : cases) {
    for (bool add : {true, false}) {
      PutPlain("f.dat", " Pro a b");
      const std::string bytes = folder_.Read("f.dat");
      FakeEnv env;
      std::string what =
          (add ? "add \"" : "remove \"") + c.text.substr(0, 8) + "\"";
      if (!(add ? c.add_refused : c.remove_refused)) {
        EXPECT_NE(add ? Add("f.dat", c.text) : Remove("f.dat", c.text),
                  kListRefused)
            << what;
        continue;
      }
      EXPECT_EQ(add ? Add("f.dat", c.text) : Remove("f.dat", c.text),
                kListRefused)
          << what;
      EXPECT_EQ(add ? Add("new/f.dat", c.text) : Remove("new/f.dat", c.text),
                kListRefused)
          << what;
      EXPECT_EQ(folder_.Read("f.dat"), bytes) << what;
      EXPECT_EQ(folder_.List(), V{"f.dat"}) << what;
      EXPECT_TRUE(env.locks_taken.empty()) << what;
    }
  }
  // The longest entry is no refusal.
  const std::string longest(kMaxEntryLength, 'y');
  PutPlain("f.dat", " Pro");
  EXPECT_EQ(Add("f.dat", longest), kListChanged);
  EXPECT_EQ(Remove("f.dat", longest), kListChanged);
  EXPECT_EQ(Plain("f.dat"), " Pro");
}

// The last entry's file goes, and with it a copy that a killed writer left
// beside it; the folders stay.
TEST_F(ScrambledListTest, LastEntryDeletesTheFileAndItsCopies) {
  PutPlain("a/b/f.dat", " Pro");
  // What a killed writer and a stopped replace leave beside the file.
  const char* stale[] = {"a/b/f.dat.zvrtmp", "a/b/f.dat.zvrold"};
  for (const char* name : stale) folder_.Put(name, "x");
  {
    FakeEnv env;
    EXPECT_EQ(Remove("a/b/f.dat", "Pro"), kListChanged);
    // The deletion reaches the disk as a save does: its folder is synced,
    // once the file is gone.
    EXPECT_EQ(env.folders_synced, V{Path("a/b/f.dat")});
  }
  for (const char* name : stale) EXPECT_FALSE(folder_.Exists(name)) << name;
  EXPECT_EQ(folder_.List(), (V{"a", "a/b"}));

  // Added again, it starts from nothing.
  EXPECT_EQ(Add("a/b/f.dat", "Studio"), kListChanged);
  EXPECT_EQ(Plain("a/b/f.dat"), " Studio");
  // A deletion stopped before the file went reports it, and syncs nothing.
  FakeEnv env;
  env.stop_after_steps = 1;
  EXPECT_EQ(Remove("a/b/f.dat", "Studio"), kListWriteFailed);
  EXPECT_TRUE(env.folders_synced.empty());
  EXPECT_TRUE(folder_.Exists("a/b/f.dat"));
}

// Every failing step leaves the file as it was, with nothing beside it.
TEST_F(ScrambledListTest, FailuresLeaveTheFileAsItWas) {
  struct Case {
    bool FakeEnv::*fault;
    bool add;
    const char* before;
    const char* text;
    ListOutcome outcome;
  } cases[] = {
      {&FakeEnv::lock_times_out, true, " Pro", "Studio", kListBusy},
      {&FakeEnv::lock_times_out, false, " Pro Studio", "Pro", kListBusy},
      {&FakeEnv::lock_times_out, false, " Pro", "Pro", kListBusy},
      {&FakeEnv::fail_open_read, true, " Pro", "Studio", kListUnreadable},
      {&FakeEnv::fail_open_read, false, " Pro Studio", "Pro", kListUnreadable},
      {&FakeEnv::short_read, true, " Pro", "Studio", kListUnreadable},
      {&FakeEnv::short_read, false, " Pro Studio", "Pro", kListUnreadable},
      {&FakeEnv::fail_create_temp, true, " Pro", "Studio", kListWriteFailed},
      {&FakeEnv::fail_create_temp, false, " Pro Studio", "Pro",
       kListWriteFailed},
      {&FakeEnv::short_write, true, " Pro", "Studio", kListWriteFailed},
      {&FakeEnv::short_write, false, " Pro Studio", "Pro", kListWriteFailed},
      {&FakeEnv::fail_sync, false, " Pro Studio", "Pro", kListWriteFailed},
      // The load closes its file too.
      {&FakeEnv::fail_close, true, " Pro", "Studio", kListUnreadable},
      {&FakeEnv::fail_replace, true, " Pro", "Studio", kListWriteFailed},
      {&FakeEnv::fail_replace, false, " Pro Studio", "Pro", kListWriteFailed},
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.add ? "add " : "remove ") + c.text +
                       " to/from \"" + c.before + "\"";
    PutPlain("f.dat", c.before);
    const std::string bytes = folder_.Read("f.dat");
    FakeEnv env;
    env.*c.fault = true;
    EXPECT_EQ(c.add ? Add("f.dat", c.text) : Remove("f.dat", c.text), c.outcome)
        << what;
    EXPECT_EQ(folder_.Read("f.dat"), bytes) << what;
    EXPECT_EQ(folder_.List(), V{"f.dat"}) << what;
    EXPECT_EQ(env.locks_held, 0) << what;
  }
}

// A file that cannot be deleted keeps its last entry, and says so.
TEST_F(ScrambledListTest, UndeletableLastEntryFails) {
  PutPlain("f.dat", " Pro");
  const std::string bytes = folder_.Read("f.dat");
  // A folder under a copy's name cannot be removed, and while a copy may be
  // left the file is not deleted either.
  folder_.Put("f.dat.zvrtmp/inside", "x");
  EXPECT_EQ(Remove("f.dat", "Pro"), kListWriteFailed);
  EXPECT_EQ(folder_.Read("f.dat"), bytes);
}

// Memory running out at any allocation changes nothing.
TEST_F(ScrambledListTest, OutOfMemoryChangesNothing) {
  for (bool add : {true, false}) {
    FakeEnv env;
    ForEachFailingAllocation(env, [&](int k) {
      PutPlain("f.dat", " Pro Studio");
      const std::string bytes = folder_.Read("f.dat");
      env.fail_malloc_at = k;
      ListOutcome outcome = add ? Add("f.dat", "Max") : Remove("f.dat", "Pro");
      if (!Disarm(env)) {
        EXPECT_EQ(outcome, kListChanged);
        return;
      }
      EXPECT_NE(outcome, kListChanged) << k;
      EXPECT_EQ(folder_.Read("f.dat"), bytes) << k;
      EXPECT_EQ(folder_.List(), V{"f.dat"}) << k;
    });
  }
}

// A list that an earlier release filled with "Zivra Studio 2026" loses that
// run of entries to a removal of the same text, and keeps the others.
TEST_F(ScrambledListTest, RemovesARunThatAnEarlierReleaseAdded) {
  PutPlain("f.dat", " Pro Zivra Studio 2026 Max");
  EXPECT_EQ(Remove("f.dat", "Zivra Studio 2026"), kListChanged);
  EXPECT_EQ(Plain("f.dat"), " Pro Max");
}

// Under another spelling of its path the content unscrambles to no text:
// neither operation changes the file, even where the bytes would hold what
// looks like the entry.
TEST_F(ScrambledListTest, LeavesAContentThatIsNoTextAlone) {
  // Long enough that another keystream reads it as text only by a chance
  // far below one in a million.
  const std::string list =
      " Pro Studio Ultimate Enterprise Max Premium Standard Business "
      "Education Developer";
  struct Case {
    std::string plain;  // under the file's own spelling
    bool add;
    const char* text;
  } cases[] = {
      {std::string(" Pro\x01Max"), true, "Home"},
      {std::string(" Pro\x01Max"), false, "Pro"},
      {std::string(" Pro \x8D Max"), false, "Pro"},
      {std::string(" Pro Max", 8) + std::string(1, '\0'), false, "Max"},
  };
  for (const Case& c : cases) {
    PutPlain("f.dat", c.plain);
    const std::string bytes = folder_.Read("f.dat");
    EXPECT_EQ(c.add ? Add("f.dat", c.text) : Remove("f.dat", c.text),
              kListNotText)
        << c.text;
    EXPECT_EQ(folder_.Read("f.dat"), bytes) << c.text;
  }
  // The same list read through a second spelling of its path.
  PutPlain("f.dat", list);
  const std::string bytes = folder_.Read("f.dat");
  const std::string other = folder_.Path("./f.dat");
  EXPECT_EQ(
      AddScrambledEntry(String(other.c_str()), other.c_str(), String("Home")),
      kListNotText);
  EXPECT_EQ(
      RemoveScrambledEntry(String(other.c_str()), other.c_str(), String("Pro")),
      kListNotText);
  EXPECT_EQ(folder_.Read("f.dat"), bytes);
  // A list with letters of the code page is text, and is added to.
  PutPlain("f.dat", " caf\xE9 \xC5ngstr\xF6m");
  EXPECT_EQ(Add("f.dat", "Pro"), kListChanged);
  EXPECT_EQ(Plain("f.dat"), " caf\xE9 \xC5ngstr\xF6m Pro");
}

// A name that Windows opens as another file is refused where the add would
// create the file; one that is there is added to under the content rule.
TEST_F(ScrambledListTest, RefusesANewFileUnderANameWindowsOpensAsAnother) {
  for (const char* name : {"sub/f.dat.", "sub/f.dat ", "sub/f.dat:s"}) {
    FakeEnv env;
    EXPECT_EQ(Add(name, "Pro"), kListRefused) << name;
    EXPECT_TRUE(folder_.List().empty()) << name;
    EXPECT_TRUE(env.locks_taken.empty()) << name;
  }
  PutPlain("f.dat.", " Pro");
  EXPECT_EQ(Add("f.dat.", "Max"), kListChanged);
  EXPECT_EQ(Plain("f.dat."), " Pro Max");
}

}  // namespace
}  // namespace zivra
