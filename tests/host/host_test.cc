// Loads the shipped DLL as an installer does and calls its exports with a
// stack of GlobalAlloc'd entries, against wine's real registry and files.
#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

struct Entry {
  Entry* next;
  char text[1];
};

typedef void (*Command)(HWND, int, char*, Entry**, void*);

const int kStringSize = 1024;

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

  // Calls a command with the arguments in script order, the first on top;
  // returns what the command left on the stack, top first.
  std::vector<std::string> Call(const char* name,
                                const std::vector<std::string>& args,
                                int string_size = kStringSize) {
    Entry* top = nullptr;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      Entry* e = static_cast<Entry*>(
          GlobalAlloc(GPTR, sizeof(Entry) + string_size));
      lstrcpynA(e->text, it->c_str(), string_size);
      e->next = top;
      top = e;
    }
    Command command = Find(name);
    if (command != nullptr) command(nullptr, string_size, vars_, &top, nullptr);
    std::vector<std::string> left;
    while (top != nullptr) {
      left.push_back(top->text);
      Entry* next = top->next;
      EXPECT_EQ(GlobalFree(top), nullptr);
      top = next;
    }
    return left;
  }

  static HMODULE module_;
  char vars_[kStringSize * 25] = {};
};

HMODULE Plugin::module_;

TEST_F(Plugin, ExportsAreUndecorated) {
  for (const char* name : {"QueryEditions"}) {
    EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  }
  EXPECT_EQ(GetProcAddress(module_, "_QueryEditions"), nullptr);
}

// Keys under HKCU\Software made for one test and removed afterwards.
class Registry : public Plugin {
 protected:
  void Make(const std::string& name) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ("Software\\" + name).c_str(),
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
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
      if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name,
                         prefix.size(), prefix.c_str(), prefix.size()) ==
          CSTR_EQUAL) {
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

TEST_F(Registry, NullStackPushesNothing) {
  Command command = Find("QueryEditions");
  ASSERT_NE(command, nullptr);
  command(nullptr, kStringSize, vars_, nullptr, nullptr);
}

}  // namespace
