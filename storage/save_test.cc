#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/array.h"
#include "base/string.h"
#include "base/tokenize.h"
#include "gtest/gtest.h"
#include "port/failing_allocations.h"
#include "port/fake_env.h"
#ifdef _WIN32
#include "port/replace_file_seam_win32.h"
#endif
#include "port/file_path.h"
#include "port/test_folder.h"
#include "storage/system.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zivra {
namespace {

typedef std::vector<std::string> V;

TEST(SaveFoldersTest, RequestedFolders) {
  struct Case {
    const char* path;
    V folders;
  } cases[] = {
      {"C:\\Data\\Sub\\f.dat", V{"C:\\Data\\", "C:\\Data\\Sub\\"}},
      {"C:/Data/Sub/f.dat", V{"C:\\Data\\", "C:\\Data\\Sub\\"}},
      {"Data\\Sub\\f.dat", V{"Data\\", "Data\\Sub\\"}},
      {"f.dat", V{}},
      {"C:\\x\\y:z\\f.dat", V{"C:\\x\\"}},
      {"Data\\Sub\\", V{"Data\\", "Data\\Sub\\"}},
      {"C:\\\\Data\\\\f.dat", V{"C:\\Data\\"}},
      {"C:\\\"a\\b\"\\f.dat", V{"C:\\a\\b\\"}},
      // What follows a closing quote up to the separator belongs to no
      // folder; a quote never closed runs to the end, the file's name.
      {"C:\\\"a\"x\\f.dat", V{"C:\\a\\"}},
      {"C:\\\"a\\f.dat", V{}},
      {"\\Data\\f.dat", V{"\\Data\\"}},
      {"\\\\server\\share\\d\\f.dat",
       V{"\\\\server\\", "\\\\server\\share\\", "\\\\server\\share\\d\\"}},
      // A control byte is a name's byte like any other, 0x01 included.
      {"w\\\x01"
       "b\\f.dat",
       V{"w\\",
         "w\\\x01"
         "b\\"}},
      {"w/\x01/f.dat", V{"w\\", "w\\\x01\\"}},
      // Given with \\?\, a path is taken as it is: only backslashes cut it,
      // and the prefix is no folder.
      {"\\\\?\\C:\\t\\lpf\\f.dat", V{"\\\\?\\C:\\t\\", "\\\\?\\C:\\t\\lpf\\"}},
      {"\\\\?\\C:/t/lpf/f.dat", V{}},
      {"\\\\?\\C:\\t/u\\f.dat", V{"\\\\?\\C:\\t/u\\"}},
      {"\\\\?\\UNC\\server\\share\\f.dat",
       V{"\\\\?\\UNC\\", "\\\\?\\UNC\\server\\",
         "\\\\?\\UNC\\server\\share\\"}},
  };
  for (const Case& c : cases) {
    FakeEnv env;
    env.make_folders = false;
    env.fail_create_temp = true;
    EXPECT_FALSE(System::Save(c.path, "x", 1));
    EXPECT_EQ(env.folders_requested, c.folders) << c.path;
  }
}

// The folders of a path as the tokenizer cuts it: the components between
// separators, doubled ones skipped, quoted ones whole; every prefix before
// the last component is requested, but for those holding a colon, and a
// rooted or network path keeps its leading separators.
bool TokenizedFolders(const std::string& path, V* folders) {
  std::string slashed = path;
  for (char& c : slashed) {
    if (c == '/') c = '\\';
  }
  String working(slashed.c_str());
  Array<String> components(1, 1);
  Tokenize(components, working, '\\', true, '"');
  std::string folder;
  for (size_t i = 0; i < 2 && i < slashed.size() && slashed[i] == '\\'; ++i)
    folder += '\\';
  int32_t last = components.Count() - 1;
  for (int32_t i = 0; i < last; ++i) {
    std::string component = components.At(i).data;
    folder += component + "\\";
    if (component.find(':') == std::string::npos) folders->push_back(folder);
  }
  return last >= 0 && components.At(last).length > 0;
}

TEST(SaveFoldersTest, RequestsWhatTheTokenizerCuts) {
  // Short paths of the bytes that matter to the cut, against the folders
  // the tokenizer gives.
  std::mt19937 draw(3);
  const char bytes[] = "ab\\/\":\x01";
  for (int round = 0; round < 20000; ++round) {
    std::string path(draw() % 13, 'a');
    for (char& c : path) c = bytes[draw() % (sizeof bytes - 1)];
    V want;
    bool named = TokenizedFolders(path, &want);
    FakeEnv env;
    env.make_folders = false;
    // Where the text up to its last separator names a folder that is there
    // already, such as the root, the file's folder is there: no requests.
    std::string own = path.substr(0, path.find_last_of("\\/") + 1);
    if (!own.empty() && env.StatusOf(FilePath(own.c_str()), nullptr) == kFolder)
      want.clear();
    EXPECT_EQ(System::MakeFolders(FilePath(path.c_str())), named) << path;
    EXPECT_EQ(env.folders_requested, want) << path;
    if (HasFailure()) break;
  }
}

TEST(SaveFoldersTest, TrailBytesThatEqualABackslashDoNotCut) {
  // Code page 932: ソフト is 83 5C 83 74 83 67 and 表示 is 95 5C 8E A6, so
  // both folder names hold the byte of a backslash.
  const std::string soft = "\x83\x5c\x83\x74\x83\x67",
                    hyouji = "\x95\x5c\x8e\xa6";
  struct Case {
    std::string path;
    V folders;
  } cases[] = {
      {"C:\\" + soft + "\\" + hyouji + "\\a.dat",
       V{"C:\\" + soft + "\\", "C:\\" + soft + "\\" + hyouji + "\\"}},
      {"C:/" + soft + "/" + hyouji + "/a.dat",
       V{"C:\\" + soft + "\\", "C:\\" + soft + "\\" + hyouji + "\\"}},
      {soft + "\\f.dat", V{soft + "\\"}},
      // A lead byte at the very end has no second byte to hide.
      {"d\\\x83", V{"d\\"}},
  };
  for (const Case& c : cases) {
    FakeEnv env;
    env.lead_byte_ranges = {{0x81, 0x9f}, {0xe0, 0xfc}};
    env.make_folders = false;
    env.fail_create_temp = true;
    EXPECT_FALSE(System::Save(c.path.c_str(), "x", 1));
    EXPECT_EQ(env.folders_requested, c.folders) << c.path;
  }
}

class SaveTest : public ::testing::Test {
 protected:
  bool Save(const std::string& name, const std::string& bytes) {
    return System::Save(folder_.Path(name).c_str(), bytes.data(),
                        static_cast<int32_t>(bytes.size()));
  }
  TestFolder folder_;
  FakeEnv env_;
};

TEST_F(SaveTest, WritesExactlyTheBytesAndMakesFolders) {
  const std::string bytes("\0scrambled\0\r\n", 13);
  EXPECT_TRUE(Save("a/b/c/f.dat", bytes));
  EXPECT_EQ(folder_.Read("a/b/c/f.dat"), bytes);
  EXPECT_TRUE(Save("a\\b\\c\\f.dat", "x"));  // folders exist: still fine
  EXPECT_EQ(folder_.Read("a/b/c/f.dat"), "x")
      << "a shorter content replaces all";
  EXPECT_EQ(folder_.List(), (V{"a", "a/b", "a/b/c", "a/b/c/f.dat"}));
}

TEST_F(SaveTest, NothingToWriteTouchesNothing) {
  folder_.Put("f.dat", "old");
  EXPECT_FALSE(Save("new/f.dat", ""));
  EXPECT_FALSE(System::Save(folder_.Path("f.dat").c_str(), nullptr, 3));
  EXPECT_FALSE(System::Save(folder_.Path("f.dat").c_str(), "abc", -1));
  EXPECT_TRUE(env_.folders_requested.empty());
  EXPECT_EQ(folder_.List(), V{"f.dat"});
  EXPECT_EQ(folder_.Read("f.dat"), "old");
}

TEST_F(SaveTest, PathEndingInSeparatorWritesNothing) {
  EXPECT_FALSE(Save("Data/Sub/", "bytes"));
  EXPECT_EQ(folder_.List(), (V{"Data", "Data/Sub"}));
  EXPECT_TRUE(env_.temps_created.empty());
}

TEST_F(SaveTest, FoldersAreRequestedOnlyWhenTheFilesFolderIsMissing) {
  folder_.Put("a/b/old.dat", "x");
  EXPECT_TRUE(Save("a/b/f.dat", "bytes"));
  EXPECT_TRUE(env_.folders_requested.empty());
  EXPECT_TRUE(Save("a/b/c/f.dat", "bytes"));  // every level, as before
  ASSERT_GE(env_.folders_requested.size(), 4u);
  const std::string& deepest = env_.folders_requested.back();
  EXPECT_EQ(deepest.substr(deepest.size() - 6), "a\\b\\c\\");
  EXPECT_EQ(folder_.Read("a/b/c/f.dat"), "bytes");
  // A file where the folder should be: the save fails, whichever way.
  EXPECT_FALSE(Save("a/b/old.dat/f.dat", "bytes"));
  EXPECT_EQ(folder_.Read("a/b/old.dat"), "x");
}

// The file's own folder is the resolved path's, which its text's folder
// part, as the walk reads it, need not name: where it is there, no folder
// is requested, and none the file does not need is made.
TEST_F(SaveTest, TheResolvedFolderDecides) {
  struct Case {
    const char* there;  // a folder that exists
    const char* path;
    V left;
  } cases[] = {
#ifdef _WIN32
      // The walk would make a\x on its way to a\x\..
      {"a", "a/x/../f.dat", V{"a", "a/f.dat"}},
#else
      // The walk's folder is d\q (what follows a closing quote belongs to
      // no folder); the file goes to the folder d/"q"y.
      {"d/\"q\"y", "d/\"q\"y/f.dat", V{"d", "d/\"q\"y", "d/\"q\"y/f.dat"}},
#endif
  };
  for (const Case& c : cases) {
    folder_.Empty();
    std::filesystem::create_directories(folder_.Path(c.there));
    env_.folders_requested.clear();
    EXPECT_TRUE(Save(c.path, "bytes")) << c.path;
    EXPECT_TRUE(env_.folders_requested.empty()) << c.path;
    EXPECT_EQ(folder_.List(), c.left) << c.path;
  }
}

TEST_F(SaveTest, TargetThatIsAFolder) {
  folder_.Put("f.dat/inside", "x");
  EXPECT_FALSE(Save("f.dat", "bytes"));
  EXPECT_EQ(folder_.List(), (V{"f.dat", "f.dat/inside"}));
}

// Every step that can fail leaves the old bytes and no temporary file.
TEST_F(SaveTest, FailureKeepsOldContent) {
  struct Case {
    const char* what;
    bool FakeEnv::*fault;
  } cases[] = {
      {"temporary file", &FakeEnv::fail_create_temp},
      {"short write", &FakeEnv::short_write},
      {"flush to disk", &FakeEnv::fail_sync},
      {"close", &FakeEnv::fail_close},
      {"replace", &FakeEnv::fail_replace},
  };
  for (const Case& c : cases) {
    folder_.Put("keep/f.dat", "old content");
    FakeEnv env;
    env.*c.fault = true;
    EXPECT_FALSE(Save("keep/f.dat", "new content that is longer")) << c.what;
    EXPECT_EQ(folder_.Read("keep/f.dat"), "old content") << c.what;
    EXPECT_EQ(folder_.List(), (V{"keep", "keep/f.dat"})) << c.what;
  }
}

#ifdef _WIN32
TEST_F(SaveTest, DriveRelativePath) {
  // C:name is the file in drive C's current folder; the temporary file must
  // be made there too, or it could not take the file's place.
  const char kName[] = "C:zivra-drive-relative.dat";
  EXPECT_TRUE(System::Save(kName, "bytes", 5));
  char* data = nullptr;
  int32_t size = 0;
  EXPECT_TRUE(System::Load(kName, &data, &size));
  EXPECT_EQ(std::string(data, size), "bytes");
  env_.Free(data);
  env_.Remove(FilePath(kName));
}
#endif

// The temporary file is named after the target and lies beside it.
TEST_F(SaveTest, TemporaryFileLiesBesideTheTarget) {
  EXPECT_TRUE(Save("d/f.dat", "bytes"));
  ASSERT_EQ(env_.temps_created.size(), 1u);
  std::string temp = env_.temps_created[0];
  for (char& ch : temp) {
    if (ch == '\\') ch = '/';
  }
  EXPECT_EQ(temp, folder_.Path("d/f.dat.zvrtmp"));
  EXPECT_EQ(env_.replaces, 1);
}

// What a killed writer left under the temporary name does not stop the
// next one, which writes a whole new one and leaves nothing behind.
TEST_F(SaveTest, LeftoverOfAKilledWriterIsRemoved) {
  folder_.Put("f.dat", "old");
  folder_.Put("f.dat.zvrtmp", "half of a longer content than the new one");
  EXPECT_TRUE(Save("f.dat", "new"));
  EXPECT_EQ(folder_.Read("f.dat"), "new");
  EXPECT_EQ(folder_.List(), V{"f.dat"});
}

// Every copy is named after its own target alone: a name too long to take
// the copies' suffix fails with nothing made, and no shared short name
// stands in for it.
TEST_F(SaveTest, NameTooLongForItsCopiesFails) {
  // A name may have 255 units, a copy's has 7 more.
  const std::string name(250, 'n');
  EXPECT_FALSE(Save(name, "first"));
  EXPECT_EQ(folder_.List(), V{});
  EXPECT_TRUE(Save(name.substr(0, name.size() - 8), "fits"));
  EXPECT_EQ(folder_.List(), V{name.substr(0, name.size() - 8)});
}

// A stop (a power cut) after any step of a save leaves the old or the new
// content whole where the next operation finds it, and that operation
// leaves nothing but the file behind.
TEST_F(SaveTest, EveryStopLeavesTheOldOrTheNewContentWhole) {
  const std::string kOld = "old content", kNew = "new content";
  for (bool two_step : {false, true}) {
    for (bool had_old : {true, false}) {
      for (int stop = 1;; ++stop) {
        folder_.Empty();
        if (had_old) folder_.Put("f.dat", kOld);
        int steps;
        {
          FakeEnv env;
          env.two_step_replace = two_step;
          env.stop_after_steps = stop;
          Save("f.dat", kNew);
          steps = env.steps;
        }
        if (steps < stop) break;  // the save ran to its end before the stop
        std::string where = std::string(two_step ? "two-step" : "rename") +
                            (had_old ? ", old file" : ", no file") +
                            ", stop after step " + std::to_string(stop);
        char* data = nullptr;
        int32_t size = 0;
        bool loaded = System::Load(folder_.Path("f.dat").c_str(), &data, &size);
        std::string got = loaded ? std::string(data, size) : "";
        env_.Free(data);
        if (had_old) {
          EXPECT_TRUE(loaded) << where;
          EXPECT_TRUE(got == kOld || got == kNew) << where << ": " << got;
        } else {
          EXPECT_TRUE(got == kNew || (!loaded && size == -1)) << where;
        }
        EXPECT_TRUE(Save("f.dat", "third")) << where;
        EXPECT_EQ(folder_.Read("f.dat"), "third") << where;
        EXPECT_EQ(folder_.List(), V{"f.dat"}) << where;
      }
    }
  }
}

// A failed replace is judged by what it left on the disk. One that took
// the old file away puts it back itself, and only where that fails too is
// the new copy left as the content.
TEST_F(SaveTest, EachWayAReplaceFails) {
  struct Case {
    const char* what;
    FakeEnv::ReplaceFault fault;
    int fail_rename_at;  // the save's renames: the new copy's, then the old's
    bool saved;
    V left;            // what the folder holds after the save
    std::string next;  // what the next load reads
  } cases[] = {
      {"both kept", FakeEnv::kReplaceKeepsBoth, 0, false, V{"f.dat"}, "old"},
      {"old file lost, put back", FakeEnv::kReplaceLosesTarget, 0, false,
       V{"f.dat"}, "old"},
      {"old file lost, cannot go back", FakeEnv::kReplaceLosesTarget, 2, false,
       V{"f.dat.zvrnew", "f.dat.zvrold"}, "new"},
      {"moved, yet failed", FakeEnv::kReplaceFailsAfterMove, 0, true,
       V{"f.dat"}, "new"},
  };
  for (const Case& c : cases) {
    folder_.Empty();
    folder_.Put("f.dat", "old");
    {
      FakeEnv env;
      env.replace_fault = c.fault;
      env.fail_rename_at = c.fail_rename_at;
      EXPECT_EQ(Save("f.dat", "new"), c.saved) << c.what;
    }
    EXPECT_EQ(folder_.List(), c.left) << c.what;
    char* data = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(System::Load(folder_.Path("f.dat").c_str(), &data, &size))
        << c.what;
    EXPECT_EQ(std::string(data, data == nullptr ? 0 : size), c.next) << c.what;
    env_.Free(data);
    EXPECT_EQ(folder_.List(), V{"f.dat"}) << c.what;
  }
}

// A complete copy that cannot take its place holds the only whole content:
// the save refuses and keeps it.
TEST_F(SaveTest, CompleteCopyThatCannotTakeItsPlaceIsKept) {
  folder_.Put("f.dat.zvrnew", "whole");
  env_.fail_replace = true;
  EXPECT_FALSE(Save("f.dat", "other"));
  EXPECT_EQ(folder_.List(), V{"f.dat.zvrnew"});
  EXPECT_EQ(folder_.Read("f.dat.zvrnew"), "whole");
}

TEST_F(SaveTest, DeleteRemovesTheFileAndItsCopies) {
  struct Case {
    V before;
    V after;  // what another target's files keep
  } cases[] = {
      {V{"f.dat"}, V{}},
      {V{"f.dat", "f.dat.zvrtmp", "f.dat.zvrnew", "f.dat.zvrold"}, V{}},
      {V{"f.dat.zvrnew"}, V{}},
      {V{}, V{}},
      {V{"f.dat", "g.dat", "g.dat.zvrnew", "f.datx"},
       V{"f.datx", "g.dat", "g.dat.zvrnew"}},
  };
  for (const Case& c : cases) {
    folder_.Empty();
    for (const std::string& name : c.before) folder_.Put(name, "x");
    EXPECT_TRUE(System::Delete(FilePath(folder_.Path("f.dat").c_str())));
    EXPECT_EQ(folder_.List(), c.after);
  }
  // A folder under the name is not removed: it is left, and reported.
  folder_.Put("f.dat/inside", "x");
  EXPECT_FALSE(System::Delete(FilePath(folder_.Path("f.dat").c_str())));
}

#ifdef _WIN32
HANDLE g_held = INVALID_HANDLE_VALUE;

// ReplaceFile moves the old file to its backup and cannot move the new
// one, which a scanner holds, nor can the replace's own move: the save
// puts the old file back under its name and fails, and the new copy that
// it could not remove is dropped by the next write, never put in place.
TEST_F(SaveTest, ReplaceThatLostTheOldFilePutsItBack) {
  folder_.Put("f.dat", "old");
  SetReplaceFileForTests([](const wchar_t* target, const wchar_t* from,
                            const wchar_t* backup) -> unsigned long {
    g_held = CreateFileW(from, GENERIC_READ, FILE_SHARE_READ, NULL,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    MoveFileW(target, backup);
    return ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
  });
  EXPECT_FALSE(Save("f.dat", "new"));
  SetReplaceFileForTests(nullptr);
  ASSERT_NE(g_held, INVALID_HANDLE_VALUE);
  CloseHandle(g_held);
  EXPECT_EQ(folder_.List(), (V{"f.dat", "f.dat.zvrnew"}));
  EXPECT_EQ(folder_.Read("f.dat"), "old");
  char* data = nullptr;
  int32_t size = 0;
  EXPECT_TRUE(System::Load(folder_.Path("f.dat").c_str(), &data, &size));
  EXPECT_EQ(std::string(data, data == nullptr ? 0 : size), "old");
  env_.Free(data);
  env_.fail_create_temp = true;
  EXPECT_FALSE(Save("f.dat", "third"));
  EXPECT_EQ(folder_.List(), V{"f.dat"});
  EXPECT_EQ(folder_.Read("f.dat"), "old");
}

// Hidden and system stay; the archive attribute is set, whether or not the
// old file had it, since the content changed.
TEST_F(SaveTest, ReplacedFileKeepsItsAttributes) {
  const DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  for (DWORD set : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                    FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_NORMAL}) {
    folder_.Put("f.dat", "old");
    const std::string path = folder_.Path("f.dat");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), set));
    DWORD had = GetFileAttributesA(path.c_str()) & kKept;
    ASSERT_EQ(had, set & kKept);
    EXPECT_TRUE(Save("f.dat", "new"));
    EXPECT_EQ(GetFileAttributesA(path.c_str()) &
                  (kKept | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY),
              had | FILE_ATTRIBUTE_ARCHIVE)
        << set;
    EXPECT_EQ(folder_.Read("f.dat"), "new");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(SaveTest, ReadOnlyFileRefuses) {
  folder_.Put("f.dat", "old");
  const std::string path = folder_.Path("f.dat");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(Save("f.dat", "new"));
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(folder_.Read("f.dat"), "old");
  EXPECT_EQ(folder_.List(), V{"f.dat"});
}
#else
TEST_F(SaveTest, PermissionBits) {
  struct Case {
    const char* what;
    mode_t umask;
    int old_mode;  // -1: no old file
    mode_t want;
  } cases[] = {
      {"new file, umask 022", 022, -1, 0644},
      {"new file, umask 077", 077, -1, 0600},
      {"new file, umask 0", 0, -1, 0666},
      {"old file's bits kept", 077, 0640, 0640},
      {"old executable", 022, 0755, 0755},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(folder_.Path("f.dat"));
    if (c.old_mode >= 0) {
      folder_.Put("f.dat", "old");
      chmod(folder_.Path("f.dat").c_str(), static_cast<mode_t>(c.old_mode));
    }
    mode_t saved = umask(c.umask);
    EXPECT_TRUE(Save("f.dat", "new")) << c.what;
    umask(saved);
    struct stat status;
    ASSERT_EQ(stat(folder_.Path("f.dat").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.want) << c.what;
  }
}

// Run as root, the tool keeps the owner and group of the file it replaces.
TEST_F(SaveTest, OwnerAndGroupKeptAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  folder_.Put("f.dat", "old");
  ASSERT_EQ(chown(folder_.Path("f.dat").c_str(), 1234, 5678), 0);
  EXPECT_TRUE(Save("f.dat", "new"));
  struct stat status;
  ASSERT_EQ(stat(folder_.Path("f.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 1234u);
  EXPECT_EQ(status.st_gid, 5678u);
  EXPECT_EQ(folder_.Read("f.dat"), "new");
}

// A write through a symbolic link replaces the file it names and leaves the
// link in place, through a chain of links, relative or absolute.
TEST_F(SaveTest, SymbolicLinkStaysAndItsFileIsReplaced) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string> > links;  // name, points to
  } cases[] = {
      {"relative", {{"l.dat", "real/f.dat"}}},
      {"absolute", {{"l.dat", "@real/f.dat"}}},
      {"chain", {{"l.dat", "m.dat"}, {"m.dat", "real/f.dat"}}},
  };
  for (const Case& c : cases) {
    folder_.Empty();
    folder_.Put("real/f.dat", "old");
    for (const auto& link : c.links) {
      std::string to = link.second[0] == '@'
                           ? folder_.Path(link.second.substr(1))
                           : link.second;
      ASSERT_EQ(symlink(to.c_str(), folder_.Path(link.first).c_str()), 0);
    }
    EXPECT_TRUE(Save("l.dat", "new")) << c.what;
    EXPECT_EQ(folder_.Read("real/f.dat"), "new") << c.what;
    for (const auto& link : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(folder_.Path(link.first)))
          << c.what;
    }
    // Nothing else beside the links or the file (List would follow links).
    V names;
    for (const char* folder : {"", "real"}) {
      for (auto& entry :
           std::filesystem::directory_iterator(folder_.Path(folder))) {
        names.push_back(entry.path().filename().string());
      }
    }
    std::sort(names.begin(), names.end());
    V want{"f.dat", "l.dat", "real"};
    if (c.links.size() > 1) want.insert(want.begin() + 2, "m.dat");
    EXPECT_EQ(names, want) << c.what;
  }
  // A link to a missing file: the file is made where the link points.
  folder_.Empty();
  folder_.Put("real/keep", "");
  ASSERT_EQ(symlink("real/f.dat", folder_.Path("l.dat").c_str()), 0);
  EXPECT_TRUE(Save("l.dat", "made"));
  EXPECT_EQ(folder_.Read("real/f.dat"), "made");
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.Path("l.dat")));
}
#endif

// Whichever allocation fails (the folder texts are built in one working
// copy of the path), Save gives false before it requests a folder or opens
// a file.
TEST_F(SaveTest, EachAllocationFailing) {
  struct Case {
    const char* name;
    V before;  // what the folder holds when Save starts
  } cases[] = {
      {"new/sub/f.dat", V{}},
      {"keep/f.dat", V{"keep", "keep/f.dat"}},
  };
  for (const Case& c : cases) {
    int made = ForEachFailingAllocation(env_, [&](int k) {
      if (!c.before.empty()) folder_.Put(c.name, "old content");
      env_.folders_requested.clear();
      env_.fail_malloc_at = k;
      bool saved = Save(c.name, "new content");
      bool failed = Disarm(env_);
      EXPECT_EQ(saved, !failed) << c.name << " failing allocation " << k;
      if (failed) {
        EXPECT_TRUE(env_.folders_requested.empty()) << c.name << " " << k;
        EXPECT_EQ(folder_.List(), c.before) << c.name << " " << k;
        if (!c.before.empty()) {
          EXPECT_EQ(folder_.Read(c.name), "old content");
        }
      } else {
        EXPECT_EQ(folder_.Read(c.name), "new content");
      }
      std::filesystem::remove_all(folder_.Path("new"));
    });
    EXPECT_GE(made, 1) << c.name;
  }
}

}  // namespace
}  // namespace zivra
