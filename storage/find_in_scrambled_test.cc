#include "storage/find_in_scrambled.h"

#include <string.h>

#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "port/cpu.h"
#include "port/failing_allocations.h"
#include "port/fake_env.h"
#include "scramble/scramble.h"

namespace zivra {
namespace {

const char kKey[] = "C:\\Data\\f.dat";

// The keystream of kKey for a file of size bytes: a content scrambles to
// itself XOR this, so that each case costs one pass, not a Scramble.
std::string Keystream(int32_t size) {
  std::string bytes(static_cast<size_t>(size), '\0');
  Scramble(String(kKey), &bytes[0], size);
  return bytes;
}

// String::Find's answer over the whole content, up to its first NUL.
bool Present(const std::string& plain, const std::string& needle) {
  const void* nul = memchr(plain.data(), 0, plain.size());
  size_t length =
      nul != nullptr
          ? static_cast<size_t>(static_cast<const char*>(nul) - plain.data())
          : plain.size();
  if (needle.empty()) return length > 0;
  return std::string_view(plain.data(), length).find(needle) !=
         std::string_view::npos;
}

// The scrambled form of plain, given the scrambled form of base, a content
// of the same size that differs from plain only in [from, to) and at nul.
std::string Patched(std::string scrambled, const std::string& base,
                    const std::string& plain, size_t from, size_t to,
                    int32_t nul) {
  for (size_t i = from; i < to; ++i) scrambled[i] ^= base[i] ^ plain[i];
  if (nul >= 0) {
    size_t i = static_cast<size_t>(nul);
    if (i < from || i >= to) scrambled[i] ^= base[i] ^ plain[i];
  }
  return scrambled;
}

// Runs the search over the scrambled bytes, and checks that it leaves them
// as they are.
SearchOutcome SearchScrambled(std::string scrambled,
                              const std::string& needle) {
  const std::string before = scrambled;
  SearchOutcome outcome = FindInScrambled(
      String(kKey), scrambled.data(), static_cast<int32_t>(scrambled.size()),
      String(needle.c_str()));
  EXPECT_EQ(scrambled, before) << "the search changed the file's bytes";
  return outcome;
}

SearchOutcome Search(const std::string& plain, const std::string& keystream,
                     const std::string& needle) {
  std::string scrambled = plain;
  for (size_t i = 0; i < plain.size(); ++i) scrambled[i] ^= keystream[i];
  return SearchScrambled(scrambled, needle);
}

// The search unscrambles a piece of each stretch at a time: its answer must
// be String::Find's over the whole content, up to the first NUL byte only,
// wherever the needle and the NUL stand around the stretches' joints, the
// pieces' borders and the tail, and for each kind of processor.
TEST(FindInScrambledTest, AcrossStretchesAndPieces) {
  const int best = BestVectorKind();
  // A needle, and one longer than a piece, whose joints are as long.
  const std::string needles[] = {"needle", std::string(5000, 'q') + "end"};
  for (int kind = kNoVector; kind <= best; ++kind) {
    g_bestVectorKind = kind;
    for (const std::string& needle : needles) {
      const int32_t n = static_cast<int32_t>(needle.size());
      // The long needle wants stretches as long: the lanes take it only
      // in the larger file.
      for (int32_t size : {20000, 50003}) {
        if (n > 1000 && size < 50000) continue;
        const std::string keystream = Keystream(size);
        const std::string base(static_cast<size_t>(size), 'x');
        std::string base_scrambled = base;
        for (size_t i = 0; i < base.size(); ++i)
          base_scrambled[i] ^= keystream[i];
        StretchCursor layout(String(kKey), size, n);
        const int32_t stretch = layout.stretch_bytes();
        // Places where the search's parts meet, and places half a piece
        // after each stretch's start and before its end, in pieces that
        // the piece after them must look over whole.
        std::vector<int32_t> borders = {0, kSearchPiece, size};
        for (int k = 1; k <= layout.stretches(); ++k) {
          borders.push_back(k * stretch);
          borders.push_back((k - 1) * stretch + kSearchPiece);
          borders.push_back((k - 1) * stretch + kSearchPiece / 2);
          borders.push_back(k * stretch - kSearchPiece / 2);
        }
        for (int32_t border : borders) {
          for (int32_t d : {-n, -n + 1, -n / 2, -1, 0, 1}) {
            int32_t at = border + d;
            if (at < 0 || at + n > size) continue;
            // No NUL, one just before the border, one right behind the
            // needle; once a border, one in the first stretch and one near
            // the end.
            for (int32_t nul : {-1, border - 1, at + n, 7, size - 2}) {
              if (nul >= size || ((nul == 7 || nul == size - 2) && d != 0))
                continue;
              std::string plain = base;
              plain.replace(static_cast<size_t>(at), needle.size(), needle);
              if (nul >= 0) plain[static_cast<size_t>(nul)] = '\0';
              SearchOutcome want =
                  Present(plain, needle) ? kTextFound : kTextAbsent;
              std::string scrambled =
                  Patched(base_scrambled, base, plain, static_cast<size_t>(at),
                          static_cast<size_t>(at + n), nul);
              ASSERT_EQ(SearchScrambled(scrambled, needle), want)
                  << "kind " << kind << ", " << size << " bytes, a needle of "
                  << n << " at " << at << ", NUL at " << nul;
            }
          }
        }
      }
      // Nowhere at all.
      EXPECT_EQ(Search(std::string(50003, 'x'), Keystream(50003), needle),
                kTextAbsent)
          << kind;
    }
  }
  g_bestVectorKind = best;
}

// The ends of the range: no content, an empty text, contents shorter than
// the needle or than a round of the lanes, and a NUL as the first byte.
TEST(FindInScrambledTest, SmallContentsAndTexts) {
  struct Case {
    std::string plain;
    std::string needle;
    SearchOutcome want;
  } cases[] = {
      {"", "a", kTextAbsent},
      {"", "", kTextAbsent},  // an empty content holds nothing
      {"abc", "", kTextFound},
      {"abc", "abcd", kTextAbsent},
      {"abc", "abc", kTextFound},
      {"abc", "c", kTextFound},
      {std::string("\0abc", 4), "abc", kTextAbsent},
      {std::string("ab\0c", 4), "c", kTextAbsent},
      {std::string(100, 'x') + "y", "xy", kTextFound},
      {std::string(100, 'x') + "y", "yx", kTextAbsent},
  };
  for (const Case& c : cases) {
    int32_t size = static_cast<int32_t>(c.plain.size());
    EXPECT_EQ(Search(c.plain, Keystream(size), c.needle), c.want)
        << "\"" << c.needle << "\" in " << size << " bytes";
  }
}

TEST(FindInScrambledTest, OutOfMemoryIsNoAnswer) {
  FakeEnv env;
  std::string scrambled = std::string(30000, 'x') + "needle";
  Scramble(String(kKey), &scrambled[0], static_cast<int32_t>(scrambled.size()));
  String key(kKey), needle("needle");
  int made = ForEachFailingAllocation(env, [&](int k) {
    env.fail_malloc_at = k;
    SearchOutcome outcome = FindInScrambled(
        key, scrambled.data(), static_cast<int32_t>(scrambled.size()), needle);
    EXPECT_EQ(outcome, Disarm(env) ? kSearchNoMemory : kTextFound) << k;
  });
  EXPECT_EQ(made, 1) << "one block of windows";
}

}  // namespace
}  // namespace zivra
