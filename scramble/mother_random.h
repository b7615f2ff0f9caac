// MotherRandom: Marsaglia's Mother-of-All multiply-with-carry generator. Its
// outputs are the scrambled file format's keystream, so they must match the
// published generator bit for bit.
#ifndef ZIVRA_SCRAMBLE_MOTHER_RANDOM_H_
#define ZIVRA_SCRAMBLE_MOTHER_RANDOM_H_

#include <stdint.h>

namespace zivra {

// The generator's constants, the one definition that the step, the lanes'
// kernels and the jumps use. The multipliers of the kept values, newest
// first:
const uint32_t kMotherA1 = 5115, kMotherA2 = 1776, kMotherA3 = 1492,
               kMotherA4 = 2111111111;
// The seeding's multiplier, and the outputs it discards.
const uint32_t kMotherSeedMultiplier = 29943829;
const int kMotherWarmUp = 19;

class MotherRandom {
 public:
  explicit MotherRandom(uint32_t seed) { Init(seed); }
  // All zero, a generator of zeros: a place for a state to be copied or
  // jumped into.
  MotherRandom() : x0(0), x1(0), x2(0), x3(0), carry(0) {}

  // Inline, like Next: a generator whose address never escapes stays in
  // registers while Scramble writes bytes that could otherwise alias it.
  void Init(uint32_t seed) {
    uint32_t s = seed;
    uint32_t* fields[] = {&x0, &x1, &x2, &x3, &carry};
    for (uint32_t* field : fields) {
      s = s * kMotherSeedMultiplier - 1u;
      *field = s;
    }
    for (int i = 0; i < kMotherWarmUp; ++i) Next();
  }

  // The step: every other form of it (the lanes' vector step, the jumps'
  // modular one) is this one rearranged.
  uint32_t Next() {
    // Each product is a 32x32->64-bit multiply; the sum stays below 2^63.
    uint64_t sum = uint64_t{kMotherA4} * x3 + uint64_t{kMotherA3} * x2 +
                   uint64_t{kMotherA2} * x1 + uint64_t{kMotherA1} * x0 + carry;
    x3 = x2;
    x2 = x1;
    x1 = x0;
    x0 = static_cast<uint32_t>(sum);
    carry = static_cast<uint32_t>(sum >> 32);
    return x0;
  }

  // Newest to oldest kept value, then the carry into the next step. Every
  // value the generator keeps is below 2^32, so 32-bit fields hold them
  // exactly, and on the 32-bit target they fit its registers.
  uint32_t x0, x1, x2, x3, carry;
};

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_MOTHER_RANDOM_H_
