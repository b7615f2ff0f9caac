// The Unicode boundary under the ANSI code pages it serves. Natively each
// code page is chosen in turn; under wine the locale chooses one per run,
// and the rows of the other code pages are left out.
#include "plugin/command_fixture.h"

namespace zivra {
namespace {

typedef InstallerString U;

struct PopCase {
  int code_page;
  U wide;
  bool exact;
  std::string bytes;
};

const PopCase kPopCases[] = {
    {1252, U(ZIVRA_WIDE("C:\\Data\\\u00e9.dat")), true, "C:\\Data\\\xe9.dat"},
    {1252, U(ZIVRA_WIDE("\u20ac")), true, "\x80"},
    {1252, U(ZIVRA_WIDE("C:\\Data\\\u6f22.dat")), false, ""},
    {1252, U(ZIVRA_WIDE("\u0101")), false, ""},  // best fit would give 'a'
    {1252, U(ZIVRA_WIDE("\u0416")), false, ""},
    {1251, U(ZIVRA_WIDE("\u0416")), true, "\xc6"},
    {1251, U(ZIVRA_WIDE("\u00e9")), false, ""},
    {932, U(ZIVRA_WIDE("\u30bd\u30d5\u30c8\\\u8868\u793a")), true,
     "\x83\x5c\x83\x74\x83\x67\\\x95\x5c\x8e\xa6"},
    {932, U(ZIVRA_WIDE("\u00e9")), false, ""},
};

// The code pages a run covers: all of them natively, the system's under
// wine.
std::vector<int> CodePages() {
#ifdef _WIN32
  return {g_env->AnsiCodePage()};
#else
  return {1252, 1251, 932};
#endif
}

class CodePageTest : public CommandFixture {
 protected:
  void Use(int code_page) {
#ifndef _WIN32
    SetNativeCodePage(code_page);
#endif
    ASSERT_EQ(g_env->AnsiCodePage(), code_page);
  }
  void TearDown() override {
#ifndef _WIN32
    SetNativeCodePage(1252);
#endif
    CommandFixture::TearDown();
  }
  std::string Top() const { return top_ ? std::string() : "(empty stack)"; }
};

TEST_F(CodePageTest, PoppedTextsAreExactOrRefused) {
  int rows = 0;
  for (int code_page : CodePages()) {
    Use(code_page);
    for (const PopCase& c : kPopCases) {
      if (c.code_page != code_page) continue;
      ++rows;
      PushUnits(c.wide);
      PushUnits(U(ZIVRA_WIDE("below")));
      RecordInstallerValues(kStringSize, nullptr, &top_);
      char below[16];
      popstring(below, sizeof below);
      char buffer[64];
      EXPECT_EQ(popstring(buffer, sizeof buffer), c.exact)
          << code_page << " " << c.bytes;
      EXPECT_EQ(std::string(buffer), c.bytes) << code_page;
      EXPECT_EQ(top_, nullptr) << "the entry is taken either way";
    }
  }
  if (rows == 0)
    GTEST_SKIP() << "no rows for code page " << g_env->AnsiCodePage();
}

TEST_F(CodePageTest, ConvertedLengthCountsAgainstTheLimit) {
  for (int code_page : CodePages()) {
    if (code_page != 932) continue;
    Use(code_page);
    // 600 characters of two bytes each: 1200 bytes, more than a path holds.
    U path(600, static_cast<InstallerChar>(0x30bd));
    PushUnits(U(ZIVRA_WIDE("text")));
    PushUnits(path);
    Call(WriteScrambled);
    EXPECT_TRUE(error_);
    EXPECT_TRUE(folder_.List().empty());
    return;
  }
  GTEST_SKIP() << "needs code page 932";
}

TEST_F(CodePageTest, PathWithoutExactFormWritesNothing) {
  for (int code_page : CodePages()) {
    Use(code_page);
    U name = code_page == 932 ? U(ZIVRA_WIDE("\u00e9.dat"))
                              : U(ZIVRA_WIDE("\u6f22.dat"));
    U path = ToInstaller(PathOf("")) + U(ZIVRA_WIDE("/")) + name;
    for (Command command :
         {WriteScrambled, AppendScrambled, AddScrambled, RemoveScrambled}) {
      PushUnits(U(ZIVRA_WIDE("Pro")));
      PushUnits(path);
      EXPECT_TRUE(Call(command).empty());
      EXPECT_TRUE(error_);
    }
    PushUnits(path);
    EXPECT_EQ(Call(ReadScrambled), std::vector<std::string>{""});
    EXPECT_TRUE(error_);
    Clear();
    EXPECT_TRUE(folder_.List().empty());
  }
}

// A list's entry without an exact form is refused: a look-alike in its
// place would add or remove another entry.
TEST_F(CodePageTest, EntryWithoutExactFormChangesNothing) {
  for (int code_page : CodePages()) {
    Use(code_page);
    U entry = code_page == 932 ? U(ZIVRA_WIDE("Pr\u00e9"))
                               : U(ZIVRA_WIDE("Pr\u6f22"));
    const std::string path = PathOf("f.dat");
    folder_.PutPlain("f.dat", " Pro Pr?");
    const std::string before = folder_.Read("f.dat");
    for (Command command : {AddScrambled, RemoveScrambled}) {
      PushUnits(entry);
      PushUnits(ToInstaller(path));
      EXPECT_TRUE(Call(command).empty());
      EXPECT_TRUE(error_);
      EXPECT_EQ(folder_.Read("f.dat"), before);
    }
    Clear();
  }
}

TEST_F(CodePageTest, ReadContentIsConvertedExactlyOrRefused) {
  struct Case {
    int code_page;
    std::string plain;
    bool exact;
    U wide;
  } cases[] = {
      {1252,
       "Pro \xe9"
       "dition",
       true, U(ZIVRA_WIDE("Pro \u00e9dition"))},
      {1251, "\xc6", true, U(ZIVRA_WIDE("\u0416"))},
      {932, "\x83\x5c", true, U(ZIVRA_WIDE("\u30bd"))},
      {932, "ab\x83", false, U()},  // ends inside a character
  };
  for (int code_page : CodePages()) {
    Use(code_page);
    for (const Case& c : cases) {
      if (c.code_page != code_page) continue;
      folder_.PutPlain("f.dat", c.plain);
      Push({PathOf("f.dat")});
      Call(ReadScrambled);
      ASSERT_NE(top_, nullptr);
      EXPECT_EQ(U(top_->text), c.wide) << code_page << " " << c.plain;
      EXPECT_EQ(error_, !c.exact);
      Clear();
    }
  }
}

TEST_F(CodePageTest, ContentLimitCountsUnits) {
  for (int code_page : CodePages()) {
    if (code_page != 932) continue;
    Use(code_page);
    // Six bytes, three units: fits a string of four units.
    folder_.PutPlain("f.dat", "\x83\x5c\x83\x74\x83\x67");
    Push({PathOf("f.dat")});
    Call(ReadScrambled, 4);
    ASSERT_NE(top_, nullptr);
    EXPECT_EQ(U(top_->text), U(ZIVRA_WIDE("\u30bd\u30d5\u30c8")));
    EXPECT_FALSE(error_);
    Clear();
    Push({PathOf("f.dat")});
    Call(ReadScrambled, 3);
    EXPECT_EQ(U(top_->text), U());
    EXPECT_TRUE(error_);
    return;
  }
  GTEST_SKIP() << "needs code page 932";
}

TEST_F(CodePageTest, RegistryNamesComeBackWhole) {
  // A name outside the ANSI code page: the byte variant would see '?'.
  env_.AddSubkey("Other");
  env_.AddSubkeyWide(U(ZIVRA_WIDE("Zivra \u03a9mega")));
  PushUnits(U(ZIVRA_WIDE("ZIVRA \u03a9")));
  Call(QueryEditions);
  ASSERT_NE(top_, nullptr);
  EXPECT_EQ(U(top_->text), U(ZIVRA_WIDE("Zivra \u03a9mega")));
  EXPECT_FALSE(error_);
  Clear();
  // Units outside ASCII are compared as they are: small omega is not capital.
  PushUnits(U(ZIVRA_WIDE("zivra \u03c9")));
  Call(QueryEditions);
  EXPECT_EQ(U(top_->text), U());
  Clear();
  // The limit of a prefix counts units.
  PushUnits(U(127, static_cast<InstallerChar>(0x03a9)));
  Call(QueryEditions);
  EXPECT_FALSE(error_);
  Clear();
  PushUnits(U(128, static_cast<InstallerChar>(0x03a9)));
  Call(QueryEditions);
  EXPECT_TRUE(error_);
}

}  // namespace
}  // namespace zivra
