// The same cases for iconv (native) and the system's tables (under wine).
#include "port/codepage.h"

#include <gtest/gtest.h>

namespace zivra {
namespace {

struct Case {
  int code_page;
  const char* utf8;
  const char* bytes;  // the code page form, when there is one
  Conversion result;
};

const Case kToCodePage[] = {
    {1252, "\xC3\xA9", "\xE9", kConverted},                 // é
    {1252, "\xE2\x82\xAC", "\x80", kConverted},             // €
    {1252, "C:\\Daten\\\xC3\x84.dat", "C:\\Daten\\\xC4.dat", kConverted},
    {1251, "\xD0\x96", "\xC6", kConverted},                 // Ж
    {932, "\xE3\x82\xBD", "\x83\x5C", kConverted},          // ソ
    {932, "\xE8\xA1\xA8", "\x95\x5C", kConverted},          // 表
    {932, "C:\\\xE3\x82\xBD\\f", "C:\\\x83\x5C\\f", kConverted},
    {1252, "", "", kConverted},
    {1252, "\xE6\xBC\xA2", "", kNoForm},                    // 漢
    {1251, "\xE3\x82\xBD", "", kNoForm},                    // ソ
    {1252, "ab\xD0\x96", "", kNoForm},                      // Ж after ASCII
    // Forms that a converter may give one way only, or as a best fit.
    {932, "\xC2\xA5", "", kNoForm},                         // ¥ (5C is \)
    {932, "\xE3\x80\x9C", "", kNoForm},                     // 〜 (8160 is ～)
    {1252, "\xC4\x81", "", kNoForm},                        // ā (best fit a)
    // A letter the code page holds only as a base and a combining mark.
    {1258, "\xE1\xBA\xBF", "", kNoForm},                    // ế
    {1252, "\xFF", "", kNotValid},
    {1252, "caf\xC3", "", kNotValid},                       // cut short
    {1252, "\xC0\xAF", "", kNotValid},                      // overlong /
    {932, "\xED\xA0\x80", "", kNotValid},                   // a surrogate
};

TEST(CodePageTest, Utf8ToCodePage) {
  for (const Case& c : kToCodePage) {
    std::string bytes = "left over";
    EXPECT_EQ(c.result, Utf8ToCodePage(c.code_page, c.utf8, &bytes))
        << c.code_page << " " << c.utf8;
    EXPECT_EQ(c.bytes, bytes) << c.code_page << " " << c.utf8;
  }
}

TEST(CodePageTest, CodePageToUtf8) {
  for (const Case& c : kToCodePage) {
    if (c.result != kConverted) continue;
    std::string utf8 = "left over";
    EXPECT_EQ(kConverted, CodePageToUtf8(c.code_page, c.bytes, &utf8)) << c.utf8;
    EXPECT_EQ(c.utf8, utf8);
  }
  // A lead byte without its second byte.
  std::string utf8 = "left over";
  EXPECT_EQ(kNotValid, CodePageToUtf8(932, "ab\x83", &utf8));
  EXPECT_EQ("", utf8);
}

// Every byte a single-byte code page reads converts back to itself.
TEST(CodePageTest, SingleBytesRoundTrip) {
  for (int code_page : {1250, 1251, 1252, 1253, 1254, 1257, 874}) {
    for (int b = 1; b < 256; ++b) {
      std::string byte(1, static_cast<char>(b)), utf8, back;
      if (CodePageToUtf8(code_page, byte, &utf8) != kConverted) continue;
      EXPECT_EQ(kConverted, Utf8ToCodePage(code_page, utf8, &back))
          << code_page << " byte " << b;
      EXPECT_EQ(byte, back) << code_page << " byte " << b;
    }
  }
}

TEST(CodePageTest, Availability) {
  for (int code_page : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1258}) {
    EXPECT_TRUE(CodePageAvailable(code_page)) << code_page;
  }
  EXPECT_FALSE(CodePageAvailable(12345));
}

}  // namespace
}  // namespace zivra
