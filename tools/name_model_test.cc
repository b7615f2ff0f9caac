#include "tools/name_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/path_fill.h"

namespace zivra {
namespace {

const char kTemplate[] = "C:\\Users\\{}\\AppData\\Roaming\\Zivra\\editions.dat";

class NameModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    names_ = new NameModel;
    names_->Load("");
    std::string error;
    ASSERT_TRUE(path_.Parse(kTemplate, &error)) << error;
  }
  static void TearDownTestSuite() { delete names_; }

  // Where filling ranks among the names that give its own key; 0 when
  // none of them is it.
  static size_t RankOf(const std::string& filling) {
    std::vector<NameFit> fits = names_->All(path_, path_.KeyOf(filling));
    for (size_t i = 0; i < fits.size(); ++i) {
      if (fits[i].filling == filling) return i + 1;
    }
    return 0;
  }

  static NameModel* names_;
  static PathTemplate path_;
};

NameModel* NameModelTest::names_ = nullptr;
PathTemplate NameModelTest::path_;

// Every shape, in lower case as the key folds it: the name comes back
// whole, digits and suffix included, among the first few.
TEST_F(NameModelTest, FindsEveryShape) {
  const char* const kShapes[] = {
      "bob",
      "administrator",
      "user01",
      "guest2",
      "jsmith",
      "john.smith",
      "anna-maria",
      "maria_garcia",
      "christopher.johnson",
      "jsmith.corp",
      "john.smith.contoso",
      "jsmith.corp.000",
      "bob.ad.001",
      "kowalski.internal",
      "anna.nowak.lan.000",
  };
  for (const char* filling : kShapes) {
    size_t rank = RankOf(filling);
    EXPECT_GE(rank, 1u) << filling;
    EXPECT_LE(rank, 10u) << filling;
  }
}

// A domain's suffix costs what its choice costs: the name alone says
// more, and a second profile's number less again.
TEST_F(NameModelTest, SuffixesWeighLess) {
  NameFit plain, domain, numbered;
  ASSERT_TRUE(names_->Best(path_, path_.KeyOf("jsmith"), true, &plain));
  ASSERT_TRUE(names_->Best(path_, path_.KeyOf("jsmith.corp"), true, &domain));
  ASSERT_TRUE(
      names_->Best(path_, path_.KeyOf("jsmith.corp.000"), true, &numbered));
  EXPECT_EQ(domain.filling, "jsmith.corp");
  EXPECT_GT(plain.evidence, domain.evidence);
  EXPECT_GT(domain.evidence, numbered.evidence);
}

// A suffix no domain of the list has, or a name over 20 characters before
// it, is no name.
TEST_F(NameModelTest, RefusesOtherSuffixes) {
  EXPECT_EQ(RankOf("jsmith.zzqx"), 0u);
  EXPECT_EQ(RankOf("jsmith.corp.002"), 0u);
  EXPECT_EQ(RankOf("christopher.robertson.corp"), 0u);
}

}  // namespace
}  // namespace zivra
