// The path text as the wide file calls take it: what each kind of text
// resolves to, and that files and folders on long paths, up to the
// longest path text a command takes, are made, read and removed through
// it.
#include "port/env.h"
#include "port/file_path.h"
#include "port/wide_path_win32.h"

#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "port/lock_policy.h"
#include "port/test_folder.h"

namespace zivra {
namespace {

std::string Narrow(const std::wstring& ascii) {
  return std::string(ascii.begin(), ascii.end());
}

std::string Backslashed(std::string text) {
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// The test folder's full path, with backslashes, as the current folder.
class WidePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t current[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, current), 0u);
    saved_ = current;
    root_ = Backslashed(folder_.Path());
    ASSERT_TRUE(::SetCurrentDirectoryA(root_.c_str()));
  }
  void TearDown() override { ::SetCurrentDirectoryW(saved_.c_str()); }

  TestFolder folder_;
  std::string root_;
  std::wstring saved_;
};

// Text of n bytes: "x" repeated, "x" standing for one name character.
std::string Name(size_t n, char x = 'n') { return std::string(n, x); }

TEST_F(WidePathTest, ResolvesEachKindOfText) {
  struct Case {
    std::string path;
    std::string full;  // "" where the text is refused
  };
  const std::string r = root_;
  ASSERT_EQ(r.compare(0, 3, "C:\\"), 0) << r;
  const std::string long_name = Name(300);
  // A full path of 246 units is the longest without the prefix.
  const std::string edge = Name(243);
  const Case kCases[] = {
      {r + "\\a\\f.dat", r + "\\a\\f.dat"},
      {folder_.Path("a/f.dat"), r + "\\a\\f.dat"},  // slashes
      {r + "\\a\\.\\b\\..\\f.dat", r + "\\a\\f.dat"},
      {"a\\f.dat", r + "\\a\\f.dat"},  // relative
      {"a/../b/f.dat", r + "\\b\\f.dat"},
      {"C:a\\f.dat", r + "\\a\\f.dat"},  // drive-relative
      {"\\\\srv\\share\\a\\..\\f.dat", "\\\\srv\\share\\f.dat"},  // UNC
      {"//srv/share/f.dat", "\\\\srv\\share\\f.dat"},
      {"\\\\srv\\share\\" + long_name, "\\\\?\\UNC\\srv\\share\\" + long_name},
      {r + "\\" + long_name, "\\\\?\\" + r + "\\" + long_name},
      {r + "/" + Name(150) + "/./" + Name(150),
       "\\\\?\\" + r + "\\" + Name(150) + "\\" + Name(150)},
      {"a\\" + long_name, "\\\\?\\" + r + "\\a\\" + long_name},
      {"C:\\" + edge, "C:\\" + edge},
      {"C:\\" + edge + "x", "\\\\?\\C:\\" + edge + "x"},
      {"C:\\" + edge + "\\..\\" + edge, "C:\\" + edge},
      // Given with the prefix: as it stands.
      {"\\\\?\\C:/t/lpf/../f.dat", "\\\\?\\C:/t/lpf/../f.dat"},
      {"\\\\?\\UNC\\srv\\share\\.\\x", "\\\\?\\UNC\\srv\\share\\.\\x"},
      {"\\\\?\\" + r + "\\" + long_name, "\\\\?\\" + r + "\\" + long_name},
      {"", ""},
  };
  for (const Case& c : kCases) {
    WidePath wide;
    bool set = wide.Set(c.path.c_str());
    EXPECT_EQ(set, !c.full.empty()) << c.path;
    if (set) {
      EXPECT_EQ(Narrow(wide.text()), c.full) << c.path;
    } else {
      EXPECT_EQ(wide.text(), nullptr) << c.path;
    }
  }
}

// A file's folder is its full path's up to the last backslash, cut from
// the resolved form: the folder the file goes to, whatever the text's own
// folder part resolves to.
TEST_F(WidePathTest, FolderIsTheFullPathsOwn) {
  struct Case {
    std::string path;
    std::string folder;  // "" where there is none
  };
  const std::string r = root_;
  const std::string long_name = Name(300);
  const Case kCases[] = {
      {r + "\\a\\f.dat", r + "\\a\\"},
      {"a/x/../f.dat", r + "\\a\\"},
      {"C:\\f.dat", "C:\\"},
      {"\\\\srv\\share\\f.dat", "\\\\srv\\share\\"},
      {"a\\" + long_name + "\\f.dat",
       "\\\\?\\" + r + "\\a\\" + long_name + "\\"},
      // Given with \\?\, only backslashes cut it.
      {"\\\\?\\C:/t/f.dat", "\\\\?\\"},
      {"f.dat", ""},
  };
  for (const Case& c : kCases) {
    FilePath file(c.path.c_str());
    std::string text(c.path.size() + 1, '\0');
    FilePath folder;
    ASSERT_EQ(folder.Folder(file, &text[0], text.size()), !c.folder.empty())
        << c.path;
    if (!c.folder.empty()) EXPECT_EQ(Narrow(folder.wide()), c.folder) << c.path;
  }
}

// Bytes that the code page leaves undefined. Wine's single-byte tables
// define every byte; this runs under a double-byte code page too.
TEST_F(WidePathTest, RefusesTextWithNoExactConversion) {
  std::vector<std::string> undefined;
  switch (::GetACP()) {
    case 932:
      // A lead byte with no second byte, or with one that cannot follow it.
      undefined = {"C:\\\x81", "C:\\\x81\x7f.dat", "\x82"};
      break;
    case 65001:
      undefined = {"C:\\\xff.dat", "C:\\\xc3"};
      break;
    default:
      GTEST_SKIP() << "code page " << ::GetACP() << " defines every byte";
  }
  for (const std::string& path : undefined) {
    WidePath wide;
    EXPECT_FALSE(wide.Set(path.c_str())) << path;
    EXPECT_EQ(wide.text(), nullptr);
  }
  // The same object serves the next text.
  WidePath wide;
  EXPECT_FALSE(wide.Set(undefined[0].c_str()));
  EXPECT_TRUE(wide.Set("C:\\f.dat"));
  EXPECT_EQ(Narrow(wide.text()), "C:\\f.dat");
}

// A name's length against the file system's limit counts the UTF-16 units
// it converts to: a two-byte character of code page 932 is one unit.
TEST_F(WidePathTest, NameLengthCountsUtf16Units) {
  Env* env = Env::Default();
  EXPECT_EQ(env->NameLength("list.dat", 8), 8);
  EXPECT_EQ(env->NameLength("", 0), 0);
  if (::GetACP() == 932) {
    EXPECT_EQ(env->NameLength("\x83\x41\x83\x43.dat", 8), 6);
    EXPECT_EQ(env->NameLength("\x81", 1), -1);
  } else {
    EXPECT_EQ(env->NameLength("caf\xe9.dat", 8), 8);
  }
}

TEST_F(WidePathTest, SpellingsOfOneFileShareTheLockKey) {
  const std::string deep = Name(200) + "\\" + Name(200);
  const std::vector<std::vector<std::string>> kGroups = {
      {root_ + "\\a\\f.dat", folder_.Path("A/F.DAT"), "a\\x\\..\\f.dat",
       "\\\\?\\" + root_ + "\\a\\f.dat"},
      {root_ + "\\" + deep + "\\f.dat", "x\\..\\" + deep + "\\F.dat",
       "\\\\?\\" + root_ + "\\" + deep + "\\f.dat"},
      {"\\\\srv\\share\\" + deep, "\\\\?\\UNC\\srv\\share\\" + deep,
       "//SRV/share/x/../" + deep},
  };
  for (const auto& group : kGroups) {
    WidePath first;
    ASSERT_TRUE(first.Set(group[0].c_str()));
    for (const std::string& path : group) {
      WidePath wide;
      ASSERT_TRUE(wide.Set(path.c_str())) << path;
      EXPECT_EQ(LockPathHash(wide.text()), LockPathHash(first.text())) << path;
    }
  }
}

// Makes every folder of path after its first head bytes (a folder that
// exists, or none), each named with its separator behind it as the folder
// walk names them when trailing is set, and the file at its end, through
// WidePath alone; reads it back and removes it all.
void RoundTrip(const std::string& path, size_t head, bool trailing) {
  bool literal = path.compare(0, 4, "\\\\?\\") == 0;
  std::vector<std::string> folders;
  for (size_t i = head + 1; i < path.size(); ++i) {
    if (path[i] == '\\' || (!literal && path[i] == '/')) {
      folders.push_back(path.substr(0, trailing ? i + 1 : i));
    }
  }
  for (const std::string& folder : folders) {
    WidePath wide;
    ASSERT_TRUE(wide.Set(folder.c_str())) << folder;
    ASSERT_TRUE(::CreateDirectoryW(wide.text(), nullptr))
        << folder.size() << " bytes: " << ::GetLastError();
  }
  WidePath file;
  ASSERT_TRUE(file.Set(path.c_str()));
  HANDLE out = ::CreateFileW(file.text(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE)
      << path.size() << " bytes: " << ::GetLastError();
  DWORD moved = 0;
  EXPECT_TRUE(::WriteFile(out, "whole", 5, &moved, nullptr));
  ::CloseHandle(out);
  HANDLE in = ::CreateFileW(file.text(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(in, INVALID_HANDLE_VALUE) << ::GetLastError();
  char back[8] = {};
  EXPECT_TRUE(::ReadFile(in, back, sizeof back, &moved, nullptr));
  ::CloseHandle(in);
  EXPECT_EQ(std::string(back, moved), "whole") << path.size() << " bytes";
  EXPECT_TRUE(::DeleteFileW(file.text()));
  for (size_t i = folders.size(); i-- > 0;) {
    WidePath wide;
    ASSERT_TRUE(wide.Set(folders[i].c_str()));
    EXPECT_TRUE(::RemoveDirectoryW(wide.text())) << ::GetLastError();
  }
}

// The longest path text a command takes.
const size_t kLongestPath = 1023;

TEST_F(WidePathTest, FilesAndFoldersWorkOnLongPaths) {
  struct Case {
    const char* what;
    std::string path;
    size_t head;  // bytes that name what exists already
    bool trailing;
  };
  const std::string r = root_;
  const std::string slashed = folder_.Path();
  std::string longest = slashed;
  while (longest.size() + 201 < kLongestPath - 6) longest += "/" + Name(200);
  longest += "/" + Name(kLongestPath - 6 - longest.size() - 1, 'm');
  longest += "/f.dat";
  ASSERT_EQ(longest.size(), kLongestPath);
  std::string relative = Name(200) + "\\" + Name(200) + "\\" + Name(200);
  const Case kCases[] = {
      {"short", r + "\\d\\f.dat", r.size(), false},
      {"short, slashes", slashed + "/d/f.dat", slashed.size(), true},
      {"over MAX_PATH through folders",
       r + "\\" + Name(100) + "\\" + Name(100) + "\\" + Name(100) + "\\f.dat",
       r.size(), false},
      {"over MAX_PATH, folders with separators",
       r + "\\" + Name(100) + "\\" + Name(100) + "\\" + Name(100) + "\\f.dat",
       r.size(), true},
      {"folder near the folder limit",
       r + "\\" + Name(247 - r.size() - 2) + "\\" + Name(20) + "\\f.dat",
       r.size(), true},
      {"1023 bytes, slashes", longest, slashed.size(), false},
      {"1023 bytes, folders with separators", longest, slashed.size(), true},
      {"relative", relative + "\\f.dat", 0, true},
      {"given with \\\\?\\",
       "\\\\?\\" + r + "\\" + Name(200) + "\\" + Name(200) + "\\f.dat",
       4 + r.size(), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    RoundTrip(c.path, c.head, c.trailing);
  }
}

}  // namespace
}  // namespace zivra
