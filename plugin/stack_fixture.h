// A stand-in installer for command tests: a stack of global memory entries
// built as the installer builds it, over a FakeEnv that checks every entry
// is released exactly once.
#ifndef ZIVRA_PLUGIN_STACK_FIXTURE_H_
#define ZIVRA_PLUGIN_STACK_FIXTURE_H_

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "plugin/stack.h"
#include "port/fake_env.h"

namespace zivra {

typedef std::basic_string<InstallerChar> InstallerString;

// A test's byte text as the installer of this build holds it: in a Unicode
// build each byte becomes the unit of the same value, which is what the
// ANSI code page gives for ASCII.
inline InstallerString ToInstaller(const std::string& text) {
  InstallerString units;
  for (char c : text) {
    units.push_back(static_cast<InstallerChar>(static_cast<unsigned char>(c)));
  }
  return units;
}

// And back: a unit above 0xFF shows as '?'.
inline std::string FromInstaller(const InstallerChar* text) {
  std::string bytes;
  for (; *text != 0; ++text) {
    uint32_t unit = sizeof(InstallerChar) == 1
                        ? static_cast<unsigned char>(*text)
                        : static_cast<uint32_t>(*text) & 0xFFFF;
    bytes.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
  }
  return bytes;
}

class StackFixture : public ::testing::Test {
 protected:
  static const int kStringSize = 1024;

  // Pushes texts so that the first one ends on top, as a script's first
  // argument does.
  void Push(const std::vector<std::string>& texts) {
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
      PushUnits(ToInstaller(*it));
    }
  }
  void PushUnits(const InstallerString& text) {
    stack_t* entry = static_cast<stack_t*>(env_.NewEntry(text));
    entry->next = top_;
    top_ = entry;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (stack_t* e = top_; e != nullptr; e = e->next) {
      texts.push_back(FromInstaller(e->text));
    }
    return texts;
  }

  // Takes every entry off the stack, as a script's Pops would.
  void Clear() {
    while (top_ != nullptr) {
      stack_t* next = top_->next;
      env_.GlobalFree(top_);
      top_ = next;
    }
  }

  void TearDown() override {
    EXPECT_EQ(env_.bad_global_frees, 0);
    // Only the entries still on the stack may be live.
    EXPECT_EQ(env_.live_blocks.size(), Texts().size());
  }

  FakeEnv env_;
  stack_t* top_ = nullptr;
};

}  // namespace zivra

#endif  // ZIVRA_PLUGIN_STACK_FIXTURE_H_
