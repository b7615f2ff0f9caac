#include "scramble/scramble.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/keystream_reference.h"
#include "gtest/gtest.h"
#include "port/fake_env.h"
#include "scramble/mother_random.h"
#include "scramble/vector_rows.h"
#include "vectors.h"

namespace zivra {
namespace {

String Path(const std::string& bytes) {
  return String(static_cast<int32_t>(bytes.size()), bytes.data());
}

TEST(PathKeyTest, PublishedVectors) {
  auto rows = Rows(kPathKeyVectors);
  ASSERT_GE(rows.size(), 10u);
  for (const auto& row : rows) {
    EXPECT_EQ(PathKey(Path(Unhex(row[0]))),
              strtoul(row[1].c_str(), nullptr, 10))
        << row[0];
  }
}

TEST(PathKeyTest, FoldsAsciiCaseAndSlashesOnly) {
  struct Case {
    const char* path;
    uint32_t key;
  } cases[] = {
      {"", 5381},
      {"c:/a", 2090096178u},
      {"C:\\A", 2090096178u},
      {"\xC4", 177513},  // 5381 * 33 - 60: the byte counts as signed
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathKey(String(c.path)), c.key) << c.path;
  EXPECT_NE(PathKey(String("x\xC4")), PathKey(String("x\xE4")));
  EXPECT_NE(PathKey(String("a//b")), PathKey(String("a/b")));
  EXPECT_EQ(PathKey(String("[@]")), PathKey(String("[@]").ToLower()));
}

TEST(MotherRandomTest, PublishedVectors) {
  auto rows = Rows(kMotherOutputVectors);
  ASSERT_GE(rows.size(), 4u);
  for (const auto& row : rows) {
    MotherRandom random(
        static_cast<uint32_t>(strtoul(row[0].c_str(), nullptr, 10)));
    std::istringstream outputs(row[1]);
    std::string hex;
    int n = 0;
    while (outputs >> hex) {
      EXPECT_EQ(random.Next(), strtoul(hex.c_str(), nullptr, 16))
          << "seed " << row[0] << " output " << n + 1;
      ++n;
    }
    EXPECT_EQ(n, 24);
  }
}

TEST(MotherRandomTest, SeedOfTheEmptyPath) {
  EXPECT_EQ(MotherRandom(5381).Next(), 0x76E225EAu);
  // Init starts afresh, whatever came before.
  MotherRandom random(7);
  random.Next();
  random.Init(5381);
  EXPECT_EQ(random.Next(), 0x76E225EAu);
}

TEST(ScrambleTest, PublishedVectors) {
  auto rows = Rows(kScrambleVectors);
  ASSERT_GE(rows.size(), 10u);
  for (const auto& row : rows) {
    std::string plain = Unhex(row[1]), want = Unhex(row[2]);
    std::string bytes = plain;
    Scramble(Path(Unhex(row[0])), &bytes[0],
             static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(bytes, want) << row[0] << " " << plain.size() << " bytes";
    Scramble(Path(Unhex(row[0])), &bytes[0],
             static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(bytes, plain) << "scrambling twice restores the plain bytes";
  }
}

TEST(ScrambleTest, KeystreamLayout) {
  // Byte k is byte k mod 4 of output k div 4 + 1, least significant first;
  // five bytes draw two outputs.
  const char path[] = "C:\\Zivra\\f.dat";
  char bytes[5] = {0, 0, 0, 0, 0};
  Scramble(String(path), bytes, 5);
  EXPECT_EQ(std::string(bytes, 5),
            reference::Scramble(path, std::string(5, '\0')));
}

TEST(ScrambleTest, PrefixesAndEquivalentPaths) {
  std::string plain = "a plain content of some length";
  std::string whole = plain;
  Scramble(String("C:\\Data\\F.dat"), &whole[0],
           static_cast<int32_t>(whole.size()));
  for (size_t n = 0; n <= plain.size(); ++n) {
    std::string part = plain.substr(0, n);
    Scramble(String("c:/data/f.DAT"), &part[0], static_cast<int32_t>(n));
    EXPECT_EQ(part, whole.substr(0, n));
  }
}

TEST(ScrambleTest, NothingToScramble) {
  char bytes[4] = {'a', 'b', 'c', 'd'};
  Scramble(String("p"), bytes, 0);
  Scramble(String("p"), bytes, -3);
  EXPECT_EQ(std::string(bytes, 4), "abcd");
  Scramble(String("p"), nullptr, 0);
  Scramble(String("p"), nullptr, -1);
}

TEST(ScrambleTest, AllocatesNothing) {
  // The serial loop, the lanes with their jumps, and a far offset.
  String path("C:\\Users\\Public\\Zivra\\editions.dat");
  std::vector<char> bytes(1 << 20, 'x');
  FakeEnv env;
  env.fail_malloc_from = 0;  // any allocation would fail
  Scramble(path, bytes.data(), 4096);
  Scramble(path, bytes.data(), static_cast<int32_t>(bytes.size()));
  ScrambleAt(path, bytes.data(), static_cast<int32_t>(bytes.size()),
             uint64_t{1} << 40);
  EXPECT_EQ(env.peak_heap_bytes, 0u);
}

// count bytes of the keystream of path from byte offset from, by stepping.
std::vector<unsigned char> KeystreamOf(const String& path, uint64_t from,
                                       size_t count) {
  const std::string bytes = reference::Scramble(
      std::string(path.data, static_cast<size_t>(path.length)),
      std::string(count, '\0'), from);
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// A plain content that is not all one byte, so that an XOR and a store
// differ.
std::vector<unsigned char> Plain(size_t count) {
  std::vector<unsigned char> bytes(count);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<unsigned char>(i * 131 + 7);
  return bytes;
}

std::vector<unsigned char> Xor(std::vector<unsigned char> a,
                               const std::vector<unsigned char>& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
  return a;
}

std::vector<unsigned char> ScrambledAt(const String& path, uint64_t offset,
                                       std::vector<unsigned char> bytes) {
  ScrambleAt(path, reinterpret_cast<char*>(bytes.data()),
             static_cast<int32_t>(bytes.size()), offset);
  return bytes;
}

TEST(ScrambleAtTest, EveryLengthToFourKibibytes) {
  // Every length from the first byte, through Scramble and ScrambleAt, and
  // from every byte of the first two outputs: the short lengths all, the
  // longer ones at one offset within an output.
  String path("C:\\Zivra\\f.dat");
  const size_t kLongest = 4096;
  std::vector<unsigned char> plain = Plain(kLongest);
  for (uint64_t offset = 0; offset < 8; ++offset) {
    std::vector<unsigned char> want =
        Xor(plain, KeystreamOf(path, offset, kLongest));
    size_t longest = offset == 0 || offset == 5 ? kLongest : 300;
    for (size_t count = 0; count <= longest; ++count) {
      std::vector<unsigned char> bytes(plain.begin(), plain.begin() + count);
      ScrambleAt(path, reinterpret_cast<char*>(bytes.data()),
                 static_cast<int32_t>(count), offset);
      ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), want.begin()))
          << count << " bytes at " << offset;
      if (offset != 0) continue;
      bytes.assign(plain.begin(), plain.begin() + count);
      Scramble(path, reinterpret_cast<char*>(bytes.data()),
               static_cast<int32_t>(count));
      ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), want.begin()))
          << count << " bytes";
    }
  }
}

TEST(ScrambleAtTest, RandomOffsetsAndLengthsToSixtyFourMebibytes) {
  std::mt19937_64 draw(64);
  String path("C:\\Users\\Public\\Zivra\\editions.dat");
  for (int i = 0; i < 6; ++i) {
    // Sizes spread over every order of magnitude up to 64 MiB.
    uint64_t offset = draw() % (uint64_t{1} << (6 + 4 * i));
    size_t count = static_cast<size_t>(draw() % (size_t{1} << (6 + 4 * i)));
    if (i == 5) count = (size_t{64} << 20) - static_cast<size_t>(draw() % 64);
    std::vector<unsigned char> zeros(count, 0);
    EXPECT_TRUE(ScrambledAt(path, offset, zeros) ==
                KeystreamOf(path, offset, count))
        << count << " bytes at " << offset;
  }
}

TEST(ScrambleAtTest, PublishedJumpVectors) {
  // Seed 5381 is the key of the empty path; each row gives the 16 bytes
  // from output k on, and every offset within them is tried.
  int rows = 0;
  for (const auto& row : Rows(kJumpVectors)) {
    if (row[0] != "5381") continue;
    ++rows;
    uint64_t k = strtoull(row[1].c_str(), nullptr, 10);
    std::vector<unsigned char> keystream;
    std::istringstream outputs(row[2]);
    std::string hex;
    while (outputs >> hex) {
      uint32_t a = static_cast<uint32_t>(strtoul(hex.c_str(), nullptr, 16));
      for (int j = 0; j < 4; ++j)
        keystream.push_back(static_cast<unsigned char>(a >> (8 * j)));
    }
    for (size_t skip = 0; skip < keystream.size(); ++skip) {
      std::vector<unsigned char> tail(keystream.begin() + skip,
                                      keystream.end());
      std::vector<unsigned char> plain = Plain(tail.size());
      EXPECT_TRUE(ScrambledAt(String(""), 4 * (k - 1) + skip, plain) ==
                  Xor(plain, tail))
          << "output " << k << " byte " << skip;
    }
  }
  EXPECT_GE(rows, 10);
}

TEST(ScrambleAtTest, PiecesJoinAtFarOffsets) {
  // Beyond stepping: two pieces scrambled apart give the bytes of the
  // piece that spans them both, wherever the cut falls.
  String path("D:/far.dat");
  for (uint64_t offset : {uint64_t{1} << 33, (uint64_t{1} << 40) + 3,
                          (uint64_t{1} << 61) + 1, ~uint64_t{0} - (1 << 21)}) {
    std::vector<unsigned char> plain = Plain(1 << 20);
    std::vector<unsigned char> whole = ScrambledAt(path, offset, plain);
    for (size_t cut : {size_t{1}, size_t{4099}, size_t{500000}}) {
      std::vector<unsigned char> first = ScrambledAt(
          path, offset,
          std::vector<unsigned char>(plain.begin(), plain.begin() + cut));
      std::vector<unsigned char> second = ScrambledAt(
          path, offset + cut,
          std::vector<unsigned char>(plain.begin() + cut, plain.end()));
      first.insert(first.end(), second.begin(), second.end());
      EXPECT_TRUE(first == whole) << "offset " << offset << " cut " << cut;
    }
  }
}

TEST(StretchCursorTest, PiecesSideBySideGiveTheWholeAndLeaveTheSource) {
  // Files on either side of the lanes' threshold, stretches wanted short
  // and long, pieces of 16 bytes and more and a last one of any length:
  // the stretches' pieces, then the tail, and one Scramble give the same
  // bytes.
  String path("C:\\Users\\Public\\Zivra\\editions.dat");
  struct Case {
    int32_t size, shortest, piece;
  } cases[] = {
      {1, 1, 16},
      {7, 1, 16},
      {8191, 1, 4096},
      {8192, 1, 16},
      {8192, 8192, 4096},
      {8259, 1, 1024},
      {200003, 1, 4096},
      {200003, 60000, 4096},
      {1 << 20, 4096, 65536},
  };
  const int best = BestVectorKind();
  for (int kind = kNoVector; kind <= best; ++kind) {
    g_bestVectorKind = kind;
    for (const Case& c : cases) {
      std::vector<unsigned char> plain = Plain(static_cast<size_t>(c.size));
      std::vector<char> file(plain.begin(), plain.end());
      StretchCursor cursor(path, c.size, c.shortest);
      const int count = cursor.stretches();
      const int32_t stretch = cursor.stretch_bytes();
      const int32_t tail = c.size - count * stretch;
      EXPECT_GE(stretch, c.shortest > c.size ? c.size : c.shortest);
      EXPECT_TRUE(count == 1 ? tail == 0 : tail >= 0 && tail < 80) << c.size;
      const int32_t stride = c.piece + 16;
      std::vector<char> window(static_cast<size_t>(count) * stride, '#');
      std::vector<unsigned char> got(static_cast<size_t>(c.size));
      for (int32_t done = 0; done < stretch;) {
        int32_t piece = stretch - done < c.piece ? stretch - done : c.piece;
        std::fill(window.begin(), window.end(), '#');
        cursor.Copy(file.data(), window.data(), stride, piece);
        for (int k = 0; k < count; ++k) {
          const char* w = window.data() + static_cast<size_t>(k) * stride;
          memcpy(got.data() + static_cast<size_t>(k) * stretch + done, w,
                 static_cast<size_t>(piece));
          EXPECT_EQ(w[piece], '#') << "a byte past the piece was written";
        }
        done += piece;
      }
      std::vector<char> rest(static_cast<size_t>(tail) + 1, '#');
      cursor.Tail(file.data(), rest.data(), tail);
      EXPECT_EQ(rest[tail], '#') << "a byte past the tail was written";
      std::copy(rest.begin(), rest.end() - 1, got.begin() + (c.size - tail));
      EXPECT_TRUE(got == ScrambledAt(path, 0, plain))
          << c.size << " bytes, " << count << " stretches of " << stretch;
      EXPECT_TRUE(std::vector<unsigned char>(file.begin(), file.end()) ==
                  plain);
    }
  }
  g_bestVectorKind = best;
}

}  // namespace
}  // namespace zivra
