// Win32Env::Replace over each outcome of ReplaceFile, acted out on the disk
// by a stand-in: what the replace gives and leaves must follow from the
// disk, whatever the error code says.
#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "port/env.h"
#include "port/file_path.h"
#include "port/replace_file_seam_win32.h"
#include "port/test_folder.h"

namespace zivra {
namespace {

typedef std::vector<std::string> V;

int g_calls;
int g_busy_calls;  // the first this many calls meet a sharing violation

unsigned long RealReplace(const wchar_t* target, const wchar_t* from,
                          const wchar_t* backup) {
  return ReplaceFileW(target, from, backup, REPLACEFILE_IGNORE_MERGE_ERRORS,
                      NULL, NULL)
             ? 0
             : GetLastError();
}

struct Outcome {
  const char* what;
  unsigned long (*act)(const wchar_t* target, const wchar_t* from,
                       const wchar_t* backup);
  bool replaced;
  V left;               // the folder afterwards
  std::string content;  // of f.dat afterwards
};

const Outcome kOutcomes[] = {
    {"success",
     [](const wchar_t* target, const wchar_t* from, const wchar_t* backup) {
       return RealReplace(target, from, backup);
     },
     true, V{"f.dat"}, "new"},
    {"old file removed, new one not moved (wine)",
     [](const wchar_t* target, const wchar_t*,
        const wchar_t*) -> unsigned long {
       DeleteFileW(target);
       return ERROR_UNABLE_TO_MOVE_REPLACEMENT;
     },
     true, V{"f.dat"}, "new"},
    {"old file to the backup, new one not moved",
     [](const wchar_t* target, const wchar_t*,
        const wchar_t* backup) -> unsigned long {
       MoveFileW(target, backup);
       return ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
     },
     true, V{"f.dat"}, "new"},
    {"old file could not be removed",
     [](const wchar_t*, const wchar_t*, const wchar_t*) -> unsigned long {
       return ERROR_UNABLE_TO_REMOVE_REPLACED;
     },
     false, V{"f.dat", "f.dat.zvrnew"}, "old"},
    {"busy twice, then done",
     [](const wchar_t* target, const wchar_t* from,
        const wchar_t* backup) -> unsigned long {
       if (g_calls <= g_busy_calls) return ERROR_SHARING_VIOLATION;
       return RealReplace(target, from, backup);
     },
     true, V{"f.dat"}, "new"},
    {"always denied",
     [](const wchar_t*, const wchar_t*, const wchar_t*) -> unsigned long {
       return ERROR_ACCESS_DENIED;
     },
     false, V{"f.dat", "f.dat.zvrnew"}, "old"},
    {"not supported here: the move instead",
     [](const wchar_t*, const wchar_t*, const wchar_t*) -> unsigned long {
       return ERROR_INVALID_FUNCTION;
     },
     true, V{"f.dat"}, "new"},
    {"done, yet an error",
     [](const wchar_t* target, const wchar_t* from,
        const wchar_t* backup) -> unsigned long {
       RealReplace(target, from, backup);
       return ERROR_INVALID_FUNCTION;
     },
     true, V{"f.dat"}, "new"},
    {"both lost",
     [](const wchar_t* target, const wchar_t* from,
        const wchar_t*) -> unsigned long {
       DeleteFileW(target);
       DeleteFileW(from);
       return ERROR_UNABLE_TO_MOVE_REPLACEMENT;
     },
     false, V{}, ""},
};

const Outcome* g_outcome;

class ReplaceFileTest : public ::testing::Test {
 protected:
  ~ReplaceFileTest() override { SetReplaceFileForTests(nullptr); }
  TestFolder folder_;
};

TEST_F(ReplaceFileTest, EachOutcomeIsReadFromTheDisk) {
  for (const Outcome& o : kOutcomes) {
    folder_.Empty();
    folder_.Put("f.dat", "old");
    folder_.Put("f.dat.zvrnew", "new");
    const std::string target = folder_.Path("f.dat");
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
    g_calls = 0;
    g_busy_calls = 2;
    g_outcome = &o;
    SetReplaceFileForTests(
        [](const wchar_t* target, const wchar_t* from, const wchar_t* backup) {
          ++g_calls;
          return g_outcome->act(target, from, backup);
        });
    EXPECT_EQ(
        Env::Default()->Replace(FilePath(folder_.Path("f.dat.zvrnew").c_str()),
                                FilePath(target.c_str()),
                                FilePath(folder_.Path("f.dat.zvrold").c_str())),
        o.replaced)
        << o.what;
    EXPECT_GE(g_calls, 1) << o.what;
    EXPECT_EQ(folder_.List(), o.left) << o.what;
    if (!o.content.empty()) {
      EXPECT_EQ(folder_.Read("f.dat"), o.content) << o.what;
    }
    // Whichever way the new file got in, it carries the old one's
    // attributes.
    if (o.replaced) {
      EXPECT_NE(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u)
          << o.what;
    }
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// Without an old file there is nothing for ReplaceFile to keep: the rename.
TEST_F(ReplaceFileTest, NoOldFileIsARename) {
  folder_.Put("f.dat.zvrnew", "new");
  g_calls = 0;
  SetReplaceFileForTests(
      [](const wchar_t*, const wchar_t*, const wchar_t*) -> unsigned long {
        ++g_calls;
        return ERROR_INVALID_FUNCTION;
      });
  EXPECT_TRUE(
      Env::Default()->Replace(FilePath(folder_.Path("f.dat.zvrnew").c_str()),
                              FilePath(folder_.Path("f.dat").c_str()),
                              FilePath(folder_.Path("f.dat.zvrold").c_str())));
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(folder_.List(), V{"f.dat"});
  EXPECT_EQ(folder_.Read("f.dat"), "new");
}

// Another spelling of the file's name replaces the file under the name it
// has, whichever way the replace goes.
TEST_F(ReplaceFileTest, NameKeepsItsSpelling) {
  for (const Outcome& o : kOutcomes) {
    if (!o.replaced) continue;
    folder_.Empty();
    folder_.Put("list.dat", "old");
    folder_.Put("LIST.DAT.zvrnew", "new");
    g_calls = 0;
    g_outcome = &o;
    SetReplaceFileForTests(
        [](const wchar_t* target, const wchar_t* from, const wchar_t* backup) {
          ++g_calls;
          return g_outcome->act(target, from, backup);
        });
    EXPECT_TRUE(Env::Default()->Replace(
        FilePath(folder_.Path("LIST.DAT.zvrnew").c_str()),
        FilePath(folder_.Path("LIST.DAT").c_str()),
        FilePath(folder_.Path("LIST.DAT.zvrold").c_str())))
        << o.what;
    EXPECT_EQ(folder_.List(), V{"list.dat"}) << o.what;
    EXPECT_EQ(folder_.Read("list.dat"), "new") << o.what;
  }
}

}  // namespace
}  // namespace zivra
