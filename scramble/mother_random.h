// MotherRandom: Marsaglia's Mother-of-All multiply-with-carry generator. Its
// outputs are the scrambled file format's keystream, so they must match the
// published generator bit for bit.
#ifndef ZIVRA_SCRAMBLE_MOTHER_RANDOM_H_
#define ZIVRA_SCRAMBLE_MOTHER_RANDOM_H_

#include <stdint.h>

namespace zivra {

class MotherRandom {
 public:
  explicit MotherRandom(uint32_t seed) { Init(seed); }

  void Init(uint32_t seed);

  uint32_t Next() {
    // Every kept value is below 2^32, so each product is a 32x32->64-bit
    // multiply; the sum stays below 2^63.
    uint64_t sum = uint64_t{2111111111} * static_cast<uint32_t>(x3) +
                   uint64_t{1492} * static_cast<uint32_t>(x2) +
                   uint64_t{1776} * static_cast<uint32_t>(x1) +
                   uint64_t{5115} * static_cast<uint32_t>(x0) +
                   static_cast<uint32_t>(carry);
    x3 = x2;
    x2 = x1;
    x1 = x0;
    x0 = static_cast<uint32_t>(sum);
    carry = sum >> 32;
    return static_cast<uint32_t>(x0);
  }

  // Newest to oldest kept value, then the carry into the next step.
  uint64_t x0, x1, x2, x3, carry;
};

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_MOTHER_RANDOM_H_
