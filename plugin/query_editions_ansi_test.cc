// QueryEditions in the byte build: names come from the registry's UTF-16
// and convert exactly, and a two-byte character's trail byte is never
// folded as an ASCII letter.
#include <string>
#include <vector>

#include "plugin/commands.h"
#include "plugin/stack_fixture.h"
#include "port/env.h"

namespace zivra {
namespace {

typedef std::vector<std::string> V;
typedef FakeEnv::WString W;

class QueryEditionsAnsiTest : public StackFixture {
 protected:
  // Whether the run can take code_page: natively any, under wine the
  // system's.
  bool Use(int code_page) {
#ifdef _WIN32
    return g_env->AnsiCodePage() == code_page;
#else
    SetNativeCodePage(code_page);
    return true;
#endif
  }
  void TearDown() override {
#ifndef _WIN32
    SetNativeCodePage(1252);
#endif
    StackFixture::TearDown();
  }
  // The answer to prefix over the subkeys, and whether the flag was set.
  std::string Query(const std::vector<W>& subkeys, const std::string& prefix,
                    bool* error) {
    env_.subkeys.clear();
    for (const W& name : subkeys) env_.AddSubkeyWide(name);
    Push({prefix});
    InstallerFlags flags = {0, 0, 0};
    extra_parameters extra = {&flags};
    QueryEditions(nullptr, kStringSize, nullptr, &top_, &extra);
    *error = flags.error != 0;
    V texts = Texts();
    Clear();
    return texts.size() == 1 ? texts[0] : "(not one entry)";
  }
};

struct Case {
  std::vector<W> subkeys;
  std::string prefix;
  std::string want;
  bool error;
};

TEST_F(QueryEditionsAnsiTest, CodePage1252) {
  if (!Use(1252)) GTEST_SKIP() << "the system's code page is another";
  const W omega = W(ZIVRA_WIDE("ZvY \u03a9mega"));  // no form in 1252
  const std::vector<Case> cases = {
      // Never the look-alike "ZvY Omega": the name is skipped, and with
      // nothing else matching the answer is empty and flagged.
      {{omega}, "ZvY", "", true},
      {{omega, W(ZIVRA_WIDE("ZvY Omega"))}, "zvy", "ZvY Omega", false},
      {{omega, W(ZIVRA_WIDE("ZvX"))}, "ZvX", "ZvX", false},
      {{W(ZIVRA_WIDE("ZvX"))}, "ZvY", "", false},
      {{W(ZIVRA_WIDE("Caf\u00e9 Pro"))}, "CAF\xE9", "Caf\xE9 Pro", false},
      {{W(ZIVRA_WIDE("Caf\u00e9 Pro"))}, "CAF\xC9", "", false},  // É is not é
  };
  for (const Case& c : cases) {
    bool error;
    EXPECT_EQ(Query(c.subkeys, c.prefix, &error), c.want) << c.prefix;
    EXPECT_EQ(error, c.error) << c.prefix;
  }
}

TEST_F(QueryEditionsAnsiTest, CodePage932) {
  if (!Use(932)) GTEST_SKIP() << "the system's code page is another";
  // ア is 83 41 and ヂ is 83 61: folding the trail byte would match them.
  const W dzi = W(ZIVRA_WIDE("ZvJ \u30c2 Studio"));
  const std::vector<Case> cases = {
      {{dzi}, "ZvJ \x83\x41", "", false},
      {{dzi}, "zvj \x83\x61", "ZvJ \x83\x61 Studio", false},
      {{W(ZIVRA_WIDE("ZvJ \u30a2"))}, "ZVJ \x83\x41", "ZvJ \x83\x41", false},
      {{W(ZIVRA_WIDE("ZvJ \u30bd\u30d5\u30c8"))},
       "zvj \x83\x5c",
       "ZvJ \x83\x5c\x83\x74\x83\x67",
       false},
      // 200 kana are 400 bytes: no room in the name buffer.
      {{W(200, static_cast<WChar>(0x30a2))}, "", "", true},
      {{W(200, static_cast<WChar>(0x30a2)), W(ZIVRA_WIDE("Zv"))},
       "",
       "Zv",
       false},
      {{W(ZIVRA_WIDE("ZvJ \u00e9"))}, "ZvJ", "", true},  // é has no form in 932
  };
  for (const Case& c : cases) {
    bool error;
    EXPECT_EQ(Query(c.subkeys, c.prefix, &error), c.want) << c.prefix;
    EXPECT_EQ(error, c.error) << c.prefix;
  }
}

}  // namespace
}  // namespace zivra
