// Loads the shipped DLL as an installer does and calls its exports with a
// stack of GlobalAlloc'd entries, against wine's real registry and files.
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/host/plugin_dll.h"
#include "version.h"

namespace {

// The installer's text unit and records for the DLL under test: this
// program is built once per target, beside that target's DLL.
using zivra_host::Command;
using zivra_host::Entry;
using zivra_host::Extra;
using zivra_host::Flags;
using zivra_host::Unit;
typedef std::basic_string<Unit> Units;

const int kStringSize = 1024;

// A byte text in the ANSI code page as the installer holds it, and back.
Units ToUnits(const std::string& bytes) {
#ifdef ZIVRA_UNICODE
  std::wstring wide(bytes.size(), L'\0');
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), bytes.size(), &wide[0],
                              wide.size());
  wide.resize(n > 0 ? n : 0);
  return wide;
#else
  return bytes;
#endif
}
std::string FromUnits(const Units& units) {
#ifdef ZIVRA_UNICODE
  std::string bytes(units.size() * 2, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, units.data(), units.size(), &bytes[0],
                              bytes.size(), nullptr, nullptr);
  bytes.resize(n > 0 ? n : 0);
  return bytes;
#else
  return units;
#endif
}

class Plugin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = LoadLibraryA("ZivraNsisPlugin.dll");
    ASSERT_NE(module_, nullptr) << "GetLastError " << GetLastError();
  }
  static void TearDownTestSuite() { FreeLibrary(module_); }

  Command Find(const char* name) {
    Command command = reinterpret_cast<Command>(
        reinterpret_cast<void*>(GetProcAddress(module_, name)));
    EXPECT_NE(command, nullptr) << name;
    return command;
  }

  // Calls a command with the arguments in script order, the first on top,
  // and the error flag clear; returns what the command left on the stack,
  // top first. error_ tells whether the command set the flag.
  std::vector<Units> CallUnits(const char* name, const std::vector<Units>& args,
                               int string_size = kStringSize) {
    Entry* top = nullptr;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      Entry* e = static_cast<Entry*>(
          GlobalAlloc(GPTR, sizeof(Entry) + string_size * sizeof(Unit)));
      size_t n =
          it->size() < size_t(string_size) ? it->size() : string_size - 1;
      memcpy(e->text, it->c_str(), n * sizeof(Unit));
      e->next = top;
      top = e;
    }
    Flags flags = {0, 0, 0};
    Extra extra = {&flags};
    Command command = Find(name);
    if (command != nullptr) command(nullptr, string_size, vars_, &top, &extra);
    error_ = flags.error != 0;
    std::vector<Units> left;
    while (top != nullptr) {
      left.push_back(top->text);
      Entry* next = top->next;
      EXPECT_EQ(GlobalFree(top), nullptr);
      top = next;
    }
    return left;
  }
  std::vector<std::string> Call(const char* name,
                                const std::vector<std::string>& args,
                                int string_size = kStringSize) {
    std::vector<Units> units;
    for (const std::string& a : args) units.push_back(ToUnits(a));
    std::vector<std::string> left;
    for (const Units& u : CallUnits(name, units, string_size)) {
      left.push_back(FromUnits(u));
    }
    return left;
  }

  static HMODULE module_;
  Unit vars_[kStringSize * 25] = {};
  bool error_ = false;
};

HMODULE Plugin::module_;

TEST_F(Plugin, ExportsAreUndecorated) {
  for (const char* name :
       {"WriteScrambled", "AppendScrambled", "AddScrambled", "RemoveScrambled",
        "ReadScrambled", "QueryEditions", "Diagnose"}) {
    EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(module_, ("_" + std::string(name)).c_str()),
              nullptr);
  }
}

// The folder of this program, where the DLL lies; the tool lies above it.
using zivra_host::ProgramFolder;

// The file properties Windows shows: the one version number of the project.
// The tool is built beside the x86-64 DLL only.
TEST(VersionInfo, DllAndToolCarryTheVersion) {
  std::vector<std::string> files = {ProgramFolder() + "ZivraNsisPlugin.dll"};
#ifdef ZIVRA_HOST_HAS_TOOL
  files.push_back(ProgramFolder() + "..\\zivra-scramble.exe");
#endif
  for (const std::string& file : files) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
    ASSERT_GT(size, 0u) << file;
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, info.data()))
        << file;
    char* text = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(),
                               "\\StringFileInfo\\040904B0\\FileVersion",
                               reinterpret_cast<void**>(&text), &length))
        << file;
    EXPECT_STREQ(text, ZIVRA_VERSION) << file;
    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\",
                               reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), ZIVRA_VERSION_MAJOR) << file;
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), ZIVRA_VERSION_MINOR) << file;
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), ZIVRA_VERSION_PATCH) << file;
  }
}

// A fresh folder under the user's temporary folder, removed afterwards.
class Files : public Plugin {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder_ = std::string(temp) + "zivra-host-" +
              std::to_string(GetCurrentProcessId()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
  }
  void TearDown() override { RemoveTree(folder_); }

  static void RemoveTree(const std::string& path) {
    for (const std::string& name : Names(path)) {
      std::string child = path + "\\" + name;
      if (GetFileAttributesA(child.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileA(child.c_str());
      }
    }
    RemoveDirectoryA(path.c_str());
  }

  std::string Read(const std::string& path) {
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    char buffer[4096];
    DWORD got;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      bytes.append(buffer, got);
    }
    CloseHandle(file);
    return bytes;
  }

  // Names in the folder, to show that no temporary file is left behind.
  static std::vector<std::string> Names(const std::string& folder) {
    return zivra_host::FolderNames(folder);
  }

  std::string folder_;
};

TEST_F(Files, WriteThenAppendRoundTrip) {
  std::string path = folder_ + "\\Zivra\\sub\\editions.dat";
  EXPECT_TRUE(Call("WriteScrambled", {path, "red"}).empty());
  std::string once = Read(path);
  ASSERT_EQ(once.size(), 3u);
  EXPECT_NE(once, "red");
  EXPECT_TRUE(Call("AppendScrambled", {path, "blue"}).empty());
  EXPECT_TRUE(Call("AppendScrambled", {path, "blue"}).empty());
  std::string twice = Read(path);
  ASSERT_EQ(twice.size(), 8u);
  // The keystream depends on the path text alone: the first three bytes
  // are the same scrambled "red".
  EXPECT_EQ(twice.substr(0, 3), once);
  // Writing "red blue" afresh under the same path gives the same bytes.
  EXPECT_TRUE(Call("WriteScrambled", {path, "red blue"}).empty());
  EXPECT_EQ(Read(path), twice);
  EXPECT_EQ(Names(folder_ + "\\Zivra\\sub"),
            std::vector<std::string>{"editions.dat"});
}

TEST_F(Files, PublishedVectorThroughTheDll) {
  // From the published vectors: under this path text the byte fc is
  // stored as f6 and "a." as 6b 5b.
  const std::string path = "C:\\Users\\Public\\Zivra\\editions.dat";
  Call("WriteScrambled", {path, "\xfc"});
  EXPECT_EQ(Read(path), "\xf6");
  Call("WriteScrambled", {"c:/users/public/zivra/EDITIONS.DAT", "a."});
  EXPECT_EQ(Read(path), "\x6b\x5b");
  DeleteFileA(path.c_str());
  RemoveDirectoryA("C:\\Users\\Public\\Zivra");
}

TEST_F(Files, OtherPathTextOtherBytes) {
  std::string a = folder_ + "\\a.dat", b = folder_ + "\\b.dat";
  Call("WriteScrambled", {a, "same"});
  Call("WriteScrambled", {b, "same"});
  EXPECT_NE(Read(a), Read(b));
}

TEST_F(Files, FileHeldOpenWithoutSharingIsLeftAlone) {
  std::string path = folder_ + "\\held.dat";
  Call("AppendScrambled", {path, "first"});
  const std::string before = Read(path);
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Call("AppendScrambled", {path, "second"});
  Call("WriteScrambled", {path, "replaced"});
  CloseHandle(held);
  EXPECT_EQ(Read(path), before);
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"held.dat"});
  Call("AppendScrambled", {path, "second"});
  EXPECT_EQ(Read(path).size(), before.size() + 7);
}

TEST_F(Files, EmptyTextAndRefusedArgumentsWriteNothing) {
  std::string path = folder_ + "\\new\\f.dat";
  EXPECT_TRUE(Call("WriteScrambled", {path, ""}).empty());
  EXPECT_TRUE(Call("WriteScrambled", {path}).empty());
  EXPECT_EQ(
      Call("WriteScrambled", {path, std::string(4096, 'x'), "kept"}, 8192),
      std::vector<std::string>{"kept"});
  EXPECT_EQ(Call("AppendScrambled",
                 {folder_ + "\\" + std::string(1100, 'p'), "x"}, 8192),
            std::vector<std::string>{});
  EXPECT_TRUE(Names(folder_).empty());
}

TEST_F(Files, ErrorFlagTellsTheScriptWhatHappened) {
  std::string path = folder_ + "\\flag.dat";
  Call("WriteScrambled", {path, "red"});
  EXPECT_FALSE(error_);
  Call("AppendScrambled", {path, "red"});
  EXPECT_FALSE(error_) << "a text already there is success";
  Call("WriteScrambled", {path, ""});
  EXPECT_TRUE(error_) << "an empty text writes nothing";
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Call("WriteScrambled", {path, "blue"});
  EXPECT_TRUE(error_);
  Call("AppendScrambled", {path, "blue"});
  EXPECT_TRUE(error_);
  EXPECT_EQ(Call("ReadScrambled", {path}), std::vector<std::string>{""});
  EXPECT_TRUE(error_);
  CloseHandle(held);
  EXPECT_EQ(Call("ReadScrambled", {path, "kept"}),
            (std::vector<std::string>{"red", "kept"}));
  EXPECT_FALSE(error_);
  // A folder that cannot be made: a file stands where it would go.
  Call("WriteScrambled", {path + "\\below.dat", "red"});
  EXPECT_TRUE(error_);
}

TEST_F(Files, ReadScrambledGivesBackWhatWasWritten) {
  std::string path = folder_ + "\\Zivra\\editions.dat";
  Call("AppendScrambled", {path, "Pro"});
  Call("AppendScrambled", {path, "Studio 2026"});
  EXPECT_EQ(Call("ReadScrambled", {path}),
            std::vector<std::string>{" Pro Studio 2026"});
  EXPECT_EQ(Call("ReadScrambled", {path}, 16), std::vector<std::string>{""});
  EXPECT_TRUE(error_) << "16 bytes do not fit a string of 16 with its NUL";
  EXPECT_EQ(Call("ReadScrambled", {folder_ + "\\missing.dat"}),
            std::vector<std::string>{""});
  EXPECT_TRUE(error_);
}

// The list commands by whole entries, through the DLL: what each call leaves
// in the list and on the error flag, down to the last entry, which takes the
// file and leaves the folder.
TEST_F(Files, ListsByWholeEntries) {
  std::string path = folder_ + "\\Zivra\\editions.dat";
  struct Step {
    const char* command;
    const char* text;
    bool error;
    const char* after;  // the plain content; null: no file
  } steps[] = {
      {"RemoveScrambled", "Pro", false, nullptr},  // no file: nothing to do
      {"AddScrambled", "Professional", false, " Professional"},
      {"AddScrambled", "Pro", false, " Professional Pro"},
      {"AddScrambled", "Pro", false, " Professional Pro"},
      {"AddScrambled", "", true, " Professional Pro"},
      {"AddScrambled", " Studio", true, " Professional Pro"},
      {"AddScrambled", "Studio ", true, " Professional Pro"},
      {"RemoveScrambled", "Pro ", true, " Professional Pro"},
      {"RemoveScrambled", "", true, " Professional Pro"},
      {"RemoveScrambled", "Pro", false, " Professional"},
      {"RemoveScrambled", "Pro", false, " Professional"},
      {"RemoveScrambled", "Prof", false, " Professional"},
      {"AddScrambled", "Pro Studio", true, " Professional"},  // one word each
      {"AddScrambled", "Pro", false, " Professional Pro"},
      {"AddScrambled", "Studio", false, " Professional Pro Studio"},
      {"RemoveScrambled", "Pro\tStudio", true, " Professional Pro Studio"},
      {"RemoveScrambled", "Professional Pro", false, " Studio"},  // a run
      {"RemoveScrambled", "Studio", false, nullptr},
  };
  for (const Step& s : steps) {
    std::string what = std::string(s.command) + " '" + s.text + "'";
    EXPECT_EQ(Call(s.command, {path, s.text, "kept"}),
              std::vector<std::string>{"kept"})
        << what;
    EXPECT_EQ(error_, s.error) << what;
    if (s.after == nullptr) {
      EXPECT_EQ(Read(path), "(missing)") << what;
    } else {
      EXPECT_EQ(Call("ReadScrambled", {path}, 1024),
                std::vector<std::string>{s.after})
          << what;
    }
  }
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"Zivra"});
  EXPECT_TRUE(Names(folder_ + "\\Zivra").empty());
}

// The list commands push nothing and so need no room in the installer's
// string: a list that ReadScrambled cannot push still changes.
TEST_F(Files, ListLongerThanTheStringStillChanges) {
  std::string path = folder_ + "\\long.dat";
  const std::string a(600, 'a'), b(600, 'b');
  for (const std::string& entry : {a, b, std::string("Pro")}) {
    Call("AddScrambled", {path, entry});
    EXPECT_FALSE(error_) << entry.substr(0, 8);
  }
  EXPECT_EQ(Call("ReadScrambled", {path}), std::vector<std::string>{""});
  EXPECT_TRUE(error_);
  Call("RemoveScrambled", {path, b});
  EXPECT_FALSE(error_);
  EXPECT_EQ(Call("ReadScrambled", {path}),
            std::vector<std::string>{" " + a + " Pro"});
}

// A file another program holds open: nothing changes, and the script hears
// of it.
TEST_F(Files, ListHeldOpenIsLeftAlone) {
  std::string path = folder_ + "\\held.dat";
  Call("AddScrambled", {path, "Pro"});
  const std::string before = Read(path);
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Call("AddScrambled", {path, "Studio"});
  EXPECT_TRUE(error_);
  Call("RemoveScrambled", {path, "Pro"});
  EXPECT_TRUE(error_);
  CloseHandle(held);
  EXPECT_EQ(Read(path), before);
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"held.dat"});
}

// After a command that failed, Diagnose says why; it changes nothing and
// leaves the error flag clear.
TEST_F(Files, DiagnoseSaysWhyACommandFailed) {
  std::string path = folder_ + "\\why.dat";
  Call("AddScrambled", {path, "Pro"});
  EXPECT_EQ(Call("Diagnose", {path, "Studio"}), std::vector<std::string>{""});
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Call("Diagnose", {path, "Studio"}),
            std::vector<std::string>{"inuse: " + path +
                                     " is held open by another program"});
  CloseHandle(held);
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  Call("AddScrambled", {path, "Studio"});
  EXPECT_TRUE(error_);
  EXPECT_EQ(Call("Diagnose", {path, "Studio"}),
            std::vector<std::string>{"readonly: " + path + " is read-only"});
  EXPECT_FALSE(error_);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"why.dat"});
#ifdef ZIVRA_UNICODE
  // Code page 1252 has no Omega.
  std::vector<Units> line =
      CallUnits("Diagnose", {ToUnits(path), L"\u03a9mega"});
  EXPECT_EQ(line, std::vector<Units>{
                      ToUnits("noansi: the TEXT for " + path +
                              " has no exact form in the ANSI code page")});
#endif
}

#ifdef ZIVRA_UNICODE
// The list's whole new content under its complete copy's name and no file,
// as a stop between the two steps of a replace on FAT leaves it: the next
// command puts the copy in place first.
TEST_F(Files, VanishedFileIsPutBackByTheNextCommand) {
  std::string path = folder_ + "\\list.dat";
  Call("AppendScrambled", {path, "Pro"});
  Call("AppendScrambled", {path, "Studio"});
  ASSERT_TRUE(MoveFileA(path.c_str(), (path + ".zvrnew").c_str()));
  Call("AppendScrambled", {path, "Home"});
  EXPECT_FALSE(error_);
  EXPECT_EQ(Call("ReadScrambled", {path}),
            std::vector<std::string>{" Pro Studio Home"});
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"list.dat"});
}

// The hidden, system and archive attributes stay through every replace.
TEST_F(Files, ReplaceKeepsTheAttributes) {
  std::string path = folder_ + "\\kept.dat";
  Call("WriteScrambled", {path, "red"});
  const DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), kKept));
  Call("AppendScrambled", {path, "blue"});
  Call("WriteScrambled", {path, "green"});
  EXPECT_FALSE(error_);
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & kKept, kKept);
  EXPECT_EQ(Call("ReadScrambled", {path}), std::vector<std::string>{"green"});
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// After \\?\ the system takes a path as it is, and so does the folder walk:
// a slash is no separator there, so such a write fails and makes nothing.
TEST_F(Files, PathGivenWithTheLiteralPrefix) {
  const std::string literal = "\\\\?\\" + folder_;
  Call("WriteScrambled", {literal + "/lpf/f.dat", "x"});
  EXPECT_TRUE(error_);
  EXPECT_TRUE(Names(folder_).empty());
  Call("WriteScrambled", {literal + "\\lit\\f.dat", "x"});
  EXPECT_FALSE(error_);
  EXPECT_EQ(Names(folder_ + "\\lit"), std::vector<std::string>{"f.dat"});
  EXPECT_EQ(Call("ReadScrambled", {literal + "\\lit\\f.dat"}),
            std::vector<std::string>{"x"});
  EXPECT_FALSE(error_);
}

// Only regular disk files are read: a device or a folder is an error.
TEST_F(Files, DevicesAndFoldersAreNoFiles) {
  for (const std::string& path :
       {std::string("NUL"), std::string("\\\\.\\NUL"), folder_}) {
    EXPECT_EQ(Call("ReadScrambled", {path}), std::vector<std::string>{""})
        << path;
    EXPECT_TRUE(error_) << path;
  }
}

TEST_F(Files, PathWithoutExactAnsiFormIsRefused) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs code page 1252";
  Units path = ToUnits(folder_) + L"\\\u6f22.dat";
  EXPECT_TRUE(CallUnits("WriteScrambled", {path, L"Pro"}).empty());
  EXPECT_TRUE(error_);
  EXPECT_TRUE(CallUnits("AppendScrambled", {path, L"Pro"}).empty());
  EXPECT_TRUE(error_);
  EXPECT_TRUE(CallUnits("AddScrambled", {path, L"Pro"}).empty());
  EXPECT_TRUE(error_);
  EXPECT_TRUE(Names(folder_).empty()) << "neither 漢.dat nor ?.dat";
  // An entry without one: no look-alike is added or removed.
  Units list = ToUnits(folder_) + L"\\list.dat";
  CallUnits("AddScrambled", {list, L"Pr?"});
  for (const char* command : {"AddScrambled", "RemoveScrambled"}) {
    EXPECT_TRUE(CallUnits(command, {list, L"Pr\u6f22"}).empty()) << command;
    EXPECT_TRUE(error_) << command;
    EXPECT_EQ(Call("ReadScrambled", {folder_ + "\\list.dat"}),
              std::vector<std::string>{" Pr?"})
        << command;
  }
}
#endif

// Keys under HKCU\Software made for one test and removed afterwards.
class Registry : public Plugin {
 protected:
  void Make(const std::string& name) {
    HKEY key;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, ("Software\\" + name).c_str(), 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(key);
    made_.push_back(name);
  }
  void TearDown() override {
    for (const std::string& name : made_) {
      RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\" + name).c_str());
    }
  }
  // The first subkey of Software in the registry's own order that starts
  // with prefix, compared case-blind.
  std::string FirstInRegistryOrder(const std::string& prefix) {
    HKEY key;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    std::string found;
    char name[256];
    for (DWORD i = 0;; ++i) {
      DWORD size = sizeof name;
      if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr,
                        nullptr) != ERROR_SUCCESS) {
        break;
      }
      if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name, prefix.size(),
                         prefix.c_str(), prefix.size()) == CSTR_EQUAL) {
        found = name;
        break;
      }
    }
    RegCloseKey(key);
    return found;
  }
  std::vector<std::string> made_;
};

TEST_F(Registry, FindsKeyByPrefixIgnoringCase) {
  Make("ZvHostStudio Edition");
  EXPECT_EQ(Call("QueryEditions", {"zvhoststudio"}),
            std::vector<std::string>{"ZvHostStudio Edition"});
  EXPECT_EQ(Call("QueryEditions", {"ZVHOSTSTUDIO EDITION"}),
            std::vector<std::string>{"ZvHostStudio Edition"});
}

TEST_F(Registry, NoMatchGivesEmptyText) {
  EXPECT_EQ(Call("QueryEditions", {"ZvHostNothingLikeThis"}),
            std::vector<std::string>{""});
}

TEST_F(Registry, LowestIndexWins) {
  Make("ZvHostOrderB");
  Make("ZvHostOrderA");
  Make("ZvHostOrderC");
  std::string want = FirstInRegistryOrder("ZvHostOrder");
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(Call("QueryEditions", {"zvhostorder"}),
            std::vector<std::string>{want});
}

TEST_F(Registry, EmptyStackAnswersIndexZero) {
  EXPECT_EQ(Call("QueryEditions", {}),
            std::vector<std::string>{FirstInRegistryOrder("")});
}

TEST_F(Registry, LeavesOtherEntriesAndCutsToStringSize) {
  Make("ZvHostLongerName");
  EXPECT_EQ(Call("QueryEditions", {"ZvHostL", "keep"}, 8),
            (std::vector<std::string>{"ZvHostL", "keep"}));
  EXPECT_EQ(Call("QueryEditions", {"ZvHostL", "keep"}, 4),
            (std::vector<std::string>{"ZvH", "kee"}));
}

TEST_F(Registry, OverlongPrefixIsRefused) {
  EXPECT_EQ(Call("QueryEditions", {std::string(200, 'Z'), "keep"}, 8192),
            (std::vector<std::string>{"", "keep"}));
}

TEST_F(Registry, NameOutsideTheCodePage) {
  HKEY key;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\ZvHost \u03a9mega", 0,
                      nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegCloseKey(key);
  std::vector<Units> found = CallUnits("QueryEditions", {ToUnits("zvhost ")});
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\ZvHost \u03a9mega");
  ASSERT_EQ(found.size(), 1u);
#ifdef ZIVRA_UNICODE
  EXPECT_EQ(found[0], L"ZvHost \u03a9mega")
      << "the name as the registry holds it";
  EXPECT_FALSE(error_);
#else
  // A byte-text installer has no exact form of it: the name is skipped,
  // never answered as a look-alike, and the empty answer is flagged.
  EXPECT_TRUE(found[0].empty());
  EXPECT_TRUE(error_);
#endif
}

TEST_F(Registry, NullStackPushesNothing) {
  Command command = Find("QueryEditions");
  ASSERT_NE(command, nullptr);
  command(nullptr, kStringSize, vars_, nullptr, nullptr);
}

}  // namespace
