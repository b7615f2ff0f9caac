#include "base/text_copy.h"

#include <string.h>

#include <string>

#include "gtest/gtest.h"

namespace zivra {
namespace {

template <typename Unit>
void ExpectCopies() {
  struct Case {
    const char* from;
    int capacity;
    const char* want;  // null: nothing written
  } cases[] = {
      {"abc", 4, "abc"},    {"abc", 10, "abc"}, {"abc", 3, "ab"},
      {"abc", 1, ""},       {"", 5, ""},        {"abc", 0, nullptr},
      {"abc", -1, nullptr},
  };
  for (const Case& c : cases) {
    std::basic_string<Unit> from(c.from, c.from + strlen(c.from));
    Unit to[12];
    for (Unit& unit : to) unit = '#';
    CopyTextBounded(to, from.c_str(), c.capacity);
    if (c.want == nullptr) {
      EXPECT_EQ(to[0], '#') << c.from << " " << c.capacity;
      continue;
    }
    size_t length = strlen(c.want);
    EXPECT_EQ(std::basic_string<Unit>(to),
              std::basic_string<Unit>(c.want, c.want + length))
        << c.from << " " << c.capacity;
    // Nothing written behind the NUL.
    EXPECT_EQ(to[length + 1], '#') << c.from << " " << c.capacity;
  }
}

TEST(TextCopyTest, BoundedCopyOfBytesAndUnits) {
  ExpectCopies<char>();
  ExpectCopies<char16_t>();
}

}  // namespace
}  // namespace zivra
