#include "port/process.h"
#include "tools/codepage.h"

#include <gtest/gtest.h>

#include "port/env.h"

namespace zivra {
namespace {

TEST(ParseAnsiCodePageTest, TakesOnlyAnsiCodePages) {
  const struct {
    const char* text;
    int code_page;  // 0: refused
  } kCases[] = {
      {"932", 932},   {"1252", 1252},    {"874", 874}, {"1258", 1258},
      {"1250", 1250}, {"1249", 0},       {"1259", 0},  {"437", 0},
      {"65001", 0},   {"", 0},           {"93x", 0},   {"-932", 0},
      {" 932", 0},    {"4294968228", 0},
  };
  for (const auto& c : kCases) {
    int code_page = -1;
    EXPECT_EQ(c.code_page != 0, ParseAnsiCodePage(c.text, &code_page))
        << c.text;
    if (c.code_page != 0) {
      EXPECT_EQ(c.code_page, code_page) << c.text;
    }
  }
}

TEST(Utf8SequenceAtTest, Table) {
  const struct {
    const char* text;
    size_t length;
    uint32_t code_point;
  } kCases[] = {
      {"a", 1, 0x61},
      {"\xC3\xA9", 2, 0xE9},
      {"\xE3\x82\xBD", 3, 0x30BD},
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xC0\xAF", 0, 0},          // overlong
      {"\xE0\x80\xAF", 0, 0},      // overlong
      {"\xED\xA0\x80", 0, 0},      // surrogate
      {"\x80", 0, 0},              // continuation byte first
      {"\xE3\x82", 0, 0},          // cut short
      {"\xC3"
       "a",
       0, 0},
  };
  for (const auto& c : kCases) {
    uint32_t code_point = 0;
    EXPECT_EQ(c.length, Utf8SequenceAt(c.text, 0, &code_point)) << c.text;
    if (c.length != 0) {
      EXPECT_EQ(c.code_point, code_point) << c.text;
    }
  }
}

TEST(QuoteForMessageTest, Table) {
  const struct {
    std::string text;
    std::string quoted;
  } kCases[] = {
      {"C:\\a", "\"C:\\a\""},
      {"\xE6\xBC\xA2", "\"\xE6\xBC\xA2\""},
      {"a\xFF"
       "b",
       "\"a\\xFFb\""},
      {"caf\xC3", "\"caf\\xC3\""},
      {"a\tb\n", "\"a\\x09b\\x0A\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {std::string(40, 'x'), "\"" + std::string(40, 'x') + "\""},
      {std::string(41, 'x'), "\"" + std::string(40, 'x') + "...\""},
      // Characters are counted, not bytes.
      {"\xE3\x82\xBD" + std::string(40, 'x'),
       "\"\xE3\x82\xBD" + std::string(39, 'x') + "...\""},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.quoted, QuoteForMessage(c.text));
}

TEST(FirstWithoutFormTest, NamesTheFirstCharacterToBlame) {
  EXPECT_EQ(" (\xE6\xBC\xA2, U+6F22)",
            FirstWithoutForm(1252, "C:\\\xC3\xA9\\\xE6\xBC\xA2\\\xD0\x96"));
  EXPECT_EQ(" (\xF0\x9F\x98\x80, U+1F600)",
            FirstWithoutForm(932, "\xE3\x82\xBD\xF0\x9F\x98\x80"));
  EXPECT_EQ("", FirstWithoutForm(1252, "caf\xC3\xA9"));
  EXPECT_EQ("", FirstWithoutForm(1252, "\xFF\xE6\xBC\xA2"));
}

// The same cases for iconv (native) and the system's tables (under wine).
struct Case {
  int code_page;
  const char* utf8;
  const char* bytes;  // the code page form, when there is one
  Conversion result;
};

const Case kToCodePage[] = {
    {1252, "\xC3\xA9", "\xE9", kConverted},      // é
    {1252, "\xE2\x82\xAC", "\x80", kConverted},  // €
    {1252, "C:\\Daten\\\xC3\x84.dat", "C:\\Daten\\\xC4.dat", kConverted},
    {1251, "\xD0\x96", "\xC6", kConverted},         // Ж
    {932, "\xE3\x82\xBD", "\x83\x5C", kConverted},  // ソ
    {932, "\xE8\xA1\xA8", "\x95\x5C", kConverted},  // 表
    {932, "C:\\\xE3\x82\xBD\\f", "C:\\\x83\x5C\\f", kConverted},
    {1252, "", "", kConverted},
    // A converter that composes characters holds the last one back.
    {1258, "abc", "abc", kConverted},
    {1252, "\xE6\xBC\xA2", "", kNoForm},  // 漢
    {1251, "\xE3\x82\xBD", "", kNoForm},  // ソ
    {1252, "ab\xD0\x96", "", kNoForm},    // Ж after ASCII
    // Forms that a converter may give one way only, or as a best fit.
    {932, "\xC2\xA5", "", kNoForm},      // ¥ (5C is \)
    {932, "\xE3\x80\x9C", "", kNoForm},  // 〜 (8160 is ～)
    {1252, "\xC4\x81", "", kNoForm},     // ā (best fit a)
    // A letter the code page holds only as a base and a combining mark.
    {1258, "\xE1\xBA\xBF", "", kNoForm},  // ế
    {1252, "\xFF", "", kNotValid},
    {1252, "caf\xC3", "", kNotValid},      // cut short
    {1252, "\xC0\xAF", "", kNotValid},     // overlong /
    {932, "\xED\xA0\x80", "", kNotValid},  // a surrogate
};

TEST(CodePageConversionTest, Utf8ToCodePage) {
  for (const Case& c : kToCodePage) {
    std::string bytes = "left over";
    EXPECT_EQ(c.result, Utf8ToCodePage(c.code_page, c.utf8, &bytes))
        << c.code_page << " " << c.utf8;
    EXPECT_EQ(c.bytes, bytes) << c.code_page << " " << c.utf8;
  }
}

TEST(CodePageConversionTest, CodePageToUtf8) {
  for (const Case& c : kToCodePage) {
    if (c.result != kConverted) continue;
    std::string utf8 = "left over";
    EXPECT_EQ(kConverted, CodePageToUtf8(c.code_page, c.bytes, &utf8))
        << c.utf8;
    EXPECT_EQ(c.utf8, utf8);
  }
  // A lead byte without its second byte.
  std::string utf8 = "left over";
  EXPECT_EQ(kNotValid, CodePageToUtf8(932, "ab\x83", &utf8));
  EXPECT_EQ("", utf8);
}

// Every byte a single-byte code page reads converts back to itself.
TEST(CodePageConversionTest, SingleBytesRoundTrip) {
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

TEST(CodePageConversionTest, Availability) {
  for (int code_page : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1258}) {
    EXPECT_TRUE(CodePageAvailable(code_page)) << code_page;
  }
  EXPECT_FALSE(CodePageAvailable(12345));
}

}  // namespace
}  // namespace zivra
