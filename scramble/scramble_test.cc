#include "scramble/scramble.h"

#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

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
    EXPECT_EQ(PathKey(Path(Unhex(row[0]))), strtoul(row[1].c_str(), nullptr, 10))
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
  for (const Case& c : cases) EXPECT_EQ(PathKey(String(c.path)), c.key) << c.path;
  EXPECT_NE(PathKey(String("x\xC4")), PathKey(String("x\xE4")));
  EXPECT_NE(PathKey(String("a//b")), PathKey(String("a/b")));
  EXPECT_EQ(PathKey(String("[@]")), PathKey(String("[@]").ToLower()));
}

TEST(MotherRandomTest, PublishedVectors) {
  auto rows = Rows(kMotherOutputVectors);
  ASSERT_GE(rows.size(), 4u);
  for (const auto& row : rows) {
    MotherRandom random(static_cast<uint32_t>(strtoul(row[0].c_str(), nullptr, 10)));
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
    Scramble(Path(Unhex(row[0])), &bytes[0], static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(bytes, want) << row[0] << " " << plain.size() << " bytes";
    Scramble(Path(Unhex(row[0])), &bytes[0], static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(bytes, plain) << "scrambling twice restores the plain bytes";
  }
}

TEST(ScrambleTest, KeystreamLayout) {
  // Byte k is byte k mod 4 of output k div 4 + 1, least significant first;
  // five bytes draw two outputs.
  String path("C:\\Zivra\\f.dat");
  MotherRandom random(PathKey(path));
  uint32_t first = random.Next(), second = random.Next();
  char bytes[5] = {0, 0, 0, 0, 0};
  Scramble(path, bytes, 5);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(static_cast<unsigned char>(bytes[k]), (first >> (8 * k)) & 0xFF);
  }
  EXPECT_EQ(static_cast<unsigned char>(bytes[4]), second & 0xFF);
}

TEST(ScrambleTest, PrefixesAndEquivalentPaths) {
  std::string plain = "a plain content of some length";
  std::string whole = plain;
  Scramble(String("C:\\Data\\F.dat"), &whole[0], static_cast<int32_t>(whole.size()));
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
  String path("C:\\Users\\Public\\Zivra\\editions.dat");
  std::vector<char> bytes(4096, 'x');
  FakeEnv env;
  env.fail_malloc_from = 0;  // any allocation would fail
  Scramble(path, bytes.data(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(env.peak_heap_bytes, 0u);
}

}  // namespace
}  // namespace zivra
