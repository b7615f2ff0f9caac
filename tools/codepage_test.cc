#include "tools/codepage.h"

#include <gtest/gtest.h>

namespace zivra {
namespace {

TEST(ParseAnsiCodePageTest, TakesOnlyAnsiCodePages) {
  const struct {
    const char* text;
    int code_page;  // 0: refused
  } kCases[] = {
      {"932", 932},  {"1252", 1252}, {"874", 874}, {"1258", 1258},
      {"1250", 1250}, {"1249", 0},   {"1259", 0},  {"437", 0},
      {"65001", 0},  {"", 0},        {"93x", 0},   {"-932", 0},
      {" 932", 0},   {"4294968228", 0},
  };
  for (const auto& c : kCases) {
    int code_page = -1;
    EXPECT_EQ(c.code_page != 0, ParseAnsiCodePage(c.text, &code_page)) << c.text;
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
      {"\xC3" "a", 0, 0},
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
      {"a\xFF" "b", "\"a\\xFFb\""},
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

}  // namespace
}  // namespace zivra
