#include "scramble/jump.h"

#include <stdint.h>
#include <stdlib.h>

#include <random>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "scramble/mother_random.h"
#include "scramble/vector_rows.h"
#include "vectors.h"

namespace zivra {
namespace {

std::string Show(const MotherRandom& r) {
  std::ostringstream out;
  out << std::hex << r.x0 << " " << r.x1 << " " << r.x2 << " " << r.x3 << " c "
      << r.carry;
  return out.str();
}

// Every field, not only the next output: a wrong carry shows up outputs
// later.
void ExpectSameState(const MotherRandom& got, const MotherRandom& want,
                     const std::string& where) {
  EXPECT_EQ(Show(got), Show(want)) << where;
}

MotherRandom Stepped(MotherRandom r, uint64_t steps) {
  for (; steps > 0; --steps) r.Next();
  return r;
}

TEST(JumpAheadTest, PublishedVectors) {
  auto rows = Rows(kJumpVectors);
  ASSERT_GE(rows.size(), 50u);
  for (const auto& row : rows) {
    uint32_t seed = static_cast<uint32_t>(strtoul(row[0].c_str(), nullptr, 10));
    uint64_t k = strtoull(row[1].c_str(), nullptr, 10);
    MotherRandom random(seed);
    JumpAhead(&random, k - 1);
    std::istringstream outputs(row[2]);
    std::string hex;
    for (uint64_t n = k; outputs >> hex; ++n) {
      EXPECT_EQ(random.Next(), strtoul(hex.c_str(), nullptr, 16))
          << "seed " << seed << " output " << n;
    }
  }
}

TEST(JumpAheadTest, EveryShortDistanceMatchesStepping) {
  for (uint32_t seed : {0u, 5381u, 0xFFFFFFFFu}) {
    MotherRandom serial(seed);
    for (uint64_t steps = 0; steps <= 700; ++steps) {
      MotherRandom jumped(seed);
      JumpAhead(&jumped, steps);
      ExpectSameState(
          jumped, serial,
          "seed " + std::to_string(seed) + " steps " + std::to_string(steps));
      serial.Next();
    }
  }
}

TEST(JumpAheadTest, LongDistancesCompose) {
  // Far beyond what stepping can check: one jump by a + b lands where a
  // jump by a and then one by b land, for distances up to 2^62.
  std::mt19937_64 draw(20261222);
  for (int i = 0; i < 200; ++i) {
    int bits = 1 + i % 62;
    uint64_t a = draw() >> (64 - bits), b = draw() >> (64 - bits);
    uint32_t seed = static_cast<uint32_t>(draw());
    MotherRandom once(seed), twice(seed);
    JumpAhead(&once, a + b);
    JumpAhead(&twice, a);
    JumpAhead(&twice, b);
    ExpectSameState(once, twice,
                    "a " + std::to_string(a) + " b " + std::to_string(b));
  }
}

TEST(JumpAheadTest, StatesSetByHand) {
  const uint32_t kAll = 0xFFFFFFFFu, kSum = 2111119494u;  // a1 + .. + a4
  struct Case {
    const char* what;
    MotherRandom state;
  } cases[] = {
      // Every kept value and the largest carry one step can leave: its
      // integer lies just above the modulus.
      {"largest", MotherRandom(0)},
      // The one state that is its own successor.
      {"fixed point", MotherRandom(0)},
      // A carry beyond any a step makes, stepped once.
      {"raw carry", MotherRandom(0)},
  };
  cases[0].state.x0 = cases[0].state.x1 = cases[0].state.x2 =
      cases[0].state.x3 = kAll;
  cases[0].state.carry = kSum;
  cases[1].state = cases[0].state;
  cases[1].state.carry = kSum - 1;
  cases[2].state.x0 = 7;
  cases[2].state.carry = kAll;
  cases[2].state.Next();
  for (const Case& c : cases) {
    for (uint64_t steps : {0, 3, 4, 5, 6, 100, 1000, 65536}) {
      MotherRandom jumped = c.state;
      JumpAhead(&jumped, steps);
      ExpectSameState(jumped, Stepped(c.state, steps),
                      std::string(c.what) + " steps " + std::to_string(steps));
    }
  }
  MotherRandom fixed = cases[1].state;
  EXPECT_EQ(fixed.Next(), kAll);
  ExpectSameState(fixed, cases[1].state, "the fixed point stays");
}

TEST(JumpStridedTest, EveryStateMatchesStepping) {
  for (uint64_t stride : {5, 8, 1000, 4093, 1 << 20}) {
    MotherRandom first(5381);
    JumpAhead(&first, 17);
    MotherRandom states[9] = {first, first, first, first, first,
                              first, first, first, first};
    JumpStrided(first, stride, states, 9);
    MotherRandom serial = first;
    for (int k = 0; k < 9; ++k) {
      serial = Stepped(serial, stride);
      ExpectSameState(
          states[k], serial,
          "stride " + std::to_string(stride) + " state " + std::to_string(k));
    }
  }
}

}  // namespace
}  // namespace zivra
