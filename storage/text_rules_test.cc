#include "storage/text_rules.h"

#include <stdio.h>

#include <random>
#include <string>

#include "gtest/gtest.h"
#include "port/cpu.h"
#include "port/fake_env.h"
#include "scramble/scramble.h"

namespace zivra {
namespace {

TEST(TextRulesTest, ContentIsTextInItsCodePage) {
  struct Case {
    int code_page;
    std::string bytes;
    TextFault fault;
    int32_t at;
  } cases[] = {
      {1252, "", kIsText, 0},
      {1252, " Pro Studio", kIsText, 11},
      {1252, "a\tb\r\nc", kIsText, 6},
      {1252, " caf\xE9 \x80 \xFF", kIsText, 9},  // é, €, ÿ
      {1252, " Pro\x01", kControlByte, 4},
      {1252, std::string(" a\0b", 4), kControlByte, 2},
      {1252, "a\x7F", kControlByte, 1},
      // The bytes 1252 leaves undefined.
      {1252, "a\x81", kNotInCodePage, 1},
      {1252, "\x8D", kNotInCodePage, 0},
      {1252, "\x8F", kNotInCodePage, 0},
      {1252, "\x90", kNotInCodePage, 0},
      {1252, "\x9D", kNotInCodePage, 0},
      {932, " \x83\x5C\x83\x74\x83\x67 \xB1", kIsText, 9},  // ソフト ｱ
      {932, "\x8A\xBF\x8E\x9A", kIsText, 4},                // 漢字
      {932, "a\x83", kEndsInsideCharacter, 1},              // a lead byte last
      {932, "\x83\x20", kNotInCodePage, 0},  // no trail byte after it
      {932, "\x83\x7F", kNotInCodePage, 0},
      {932, "\x80", kNotInCodePage, 0},
      {932, "\x83\x41\x01", kControlByte, 2},
      {kNoCodePage, "\x81\x8D\xFF", kIsText, 3},
      {kNoCodePage, "\xE9\x1B", kControlByte, 1},
  };
  for (const Case& c : cases) {
    int32_t at = -1;
    EXPECT_EQ(CheckText(c.code_page, c.bytes.data(),
                        static_cast<int32_t>(c.bytes.size()), &at),
              c.fault)
        << c.code_page << " " << c.bytes;
    EXPECT_EQ(at, c.at) << c.code_page << " " << c.bytes;
  }
}

// Plain ASCII goes 64 and 8 bytes at a time, with vectors or without: a
// byte at fault is found at every place of a block, and a tab or a line
// break anywhere passes.
TEST(TextRulesTest, EveryPlaceOfAWord) {
  struct Case {
    char byte;
    TextFault fault;
  } cases[] = {
      {'\x01', kControlByte},   {'\x1F', kControlByte}, {'\x7F', kControlByte},
      {'\x81', kNotInCodePage}, {'\t', kIsText},        {'\n', kIsText},
      {'~', kIsText},           {' ', kIsText},
  };
  const VectorKind machine = MachineVectorKind();
  for (VectorKind kind : {machine, kNoVector}) {
    ASSERT_TRUE(ForceVectorKind(kind));
    for (const Case& c : cases) {
      for (int32_t place = 0; place < 160; ++place) {
        std::string bytes(160, 'a');
        bytes[static_cast<size_t>(place)] = c.byte;
        int32_t at;
        EXPECT_EQ(CheckText(1252, bytes.data(), 160, &at), c.fault)
            << static_cast<int>(c.byte) << " at " << place << ", kind " << kind;
        EXPECT_EQ(at, c.fault == kIsText ? 160 : place);
        bool plain = c.byte >= 0x20 && c.byte <= 0x7E;
        EXPECT_EQ(PlainAscii(bytes.data(), 160), plain)
            << static_cast<int>(c.byte) << " at " << place << ", kind " << kind;
      }
    }
  }
  ForceVectorKind(machine);
}

// The scrambled content is unscrambled a piece at a time: a character that
// spans two pieces is one character, and the fault is the plain check's.
TEST(TextRulesTest, ScrambledContentIsCheckedPieceByPiece) {
  const String key("C:\\Data\\list.dat");
  std::string plain = " ";
  while (plain.size() < 200 * 1024) plain += "\x83\x41";  // ア, across joints
  struct Case {
    std::string plain;
    int code_page;
    TextFault fault;
  } cases[] = {
      {plain, 932, kIsText},
      {plain + "\x83", 932, kEndsInsideCharacter},
      {plain.substr(0, 140001) + "\x01" + plain.substr(140002), 932,
       kControlByte},
      {plain, 1252, kIsText},  // A after ƒ in 1252
      {"", 932, kIsText},
  };
  for (const Case& c : cases) {
    std::string scrambled = c.plain;
    Scramble(key, &scrambled[0], static_cast<int32_t>(scrambled.size()));
    const std::string before = scrambled;
    TextFault fault;
    ASSERT_TRUE(CheckScrambledText(c.code_page, key, scrambled.data(),
                                   static_cast<int32_t>(scrambled.size()),
                                   &fault));
    EXPECT_EQ(fault, c.fault) << c.plain.size();
    EXPECT_EQ(fault, CheckText(c.code_page, c.plain.data(),
                               static_cast<int32_t>(c.plain.size())));
    EXPECT_EQ(scrambled, before);
  }
}

TEST(TextRulesTest, NoMemoryForTheWindow) {
  FakeEnv env;
  env.fail_malloc_from = 1;
  TextFault fault;
  EXPECT_FALSE(CheckScrambledText(1252, String("f"), "abc", 3, &fault));
  EXPECT_EQ(fault, kIsText);
}

TEST(TextRulesTest, EntriesAreOneWordAndRemovalsKeepInnerSpaces) {
  struct Case {
    std::string text;
    EntryFault added, removed;
  } cases[] = {
      {"Pro", kEntryFine, kEntryFine},
      {"Zivra Studio 2026", kEntryWhitespace, kEntryFine},
      {"Pro\tMax", kEntryWhitespace, kEntryWhitespace},
      {"Pro\r", kEntryWhitespace, kEntryWhitespace},
      {"\nPro", kEntryWhitespace, kEntryWhitespace},
      {" Pro", kEntryWhitespace, kEntryEdgeSpace},
      {"Pro ", kEntryWhitespace, kEntryEdgeSpace},
      {" ", kEntryWhitespace, kEntryEdgeSpace},
      {"", kEntryEmpty, kEntryEmpty},
      {std::string(kMaxEntryLength, 'x'), kEntryFine, kEntryFine},
      {std::string(kMaxEntryLength + 1, 'x'), kEntryTooLong, kEntryTooLong},
  };
  for (const Case& c : cases) {
    String text(c.text.c_str());
    EXPECT_EQ(CheckNewEntry(text), c.added) << "[" << c.text << "]";
    EXPECT_EQ(CheckRemovedEntry(text), c.removed) << "[" << c.text << "]";
  }
}

// A list read under another spelling of its path unscrambles to bytes of
// another keystream. Over random spellings the rule must catch most such
// reads of even a short list, and nearly all of a longer one; the shares
// it measures are printed.
TEST(TextRulesTest, CatchesMostReadsUnderAnotherSpelling) {
  const std::string list = " Pro Studio Ultimate Enterprise Home Max Lite";
  const String own("C:\\Users\\Ann\\AppData\\Roaming\\Zivra\\editions.dat");
  std::mt19937 random(2026);
  const int kSpellings = 20000;
  struct Case {
    int code_page;
    size_t bytes;
    double least;  // the share caught at least
  } cases[] = {
      {1252, 8, 0.6}, {1252, 16, 0.85}, {1252, 32, 0.97},
      {932, 8, 0.6},  {932, 16, 0.85},  {932, 32, 0.97},
  };
  for (const Case& c : cases) {
    std::string scrambled = list.substr(0, c.bytes);
    Scramble(own, &scrambled[0], static_cast<int32_t>(c.bytes));
    int caught = 0;
    for (int i = 0; i < kSpellings; ++i) {
      // The profile folder spelt otherwise: another name of eight letters.
      std::string other = "C:\\Users\\";
      for (int k = 0; k < 8; ++k)
        other += static_cast<char>('a' + random() % 26);
      other += "\\AppData\\Roaming\\Zivra\\editions.dat";
      std::string read = scrambled;
      Scramble(String(other.c_str()), &read[0], static_cast<int32_t>(c.bytes));
      if (CheckText(c.code_page, read.data(), static_cast<int32_t>(c.bytes)) !=
          kIsText) {
        ++caught;
      }
    }
    double share = static_cast<double>(caught) / kSpellings;
    printf("code page %d, %u bytes: %.4f of the other spellings caught\n",
           c.code_page, static_cast<unsigned>(c.bytes), share);
    EXPECT_GE(share, c.least) << c.code_page << ", " << c.bytes << " bytes";
  }
}

}  // namespace
}  // namespace zivra
