// Jumps of the keystream generator: the state any number of outputs ahead,
// in time logarithmic in the distance.
//
// The generator is one big linear congruence. With b = 2^32, a state (x0
// newest .. x3, carry c) stands for the integer
//   Z = c + sum over j = 0..3 of b^j * (sum over k = j+1..4 of a_k * x_(k-j-1))
// (a_k being kMotherAk), one step is Z' = Z * b^-1 mod m with the 159-bit
// modulus m = a4*b^4 + a3*b^3 + a2*b^2 + a1*b - 1, and the next output is
// Z mod b. A jump is one modular power; the four outputs that end
// at the target state, and with them its carry, come back from the Z four
// steps before it.
#ifndef ZIVRA_SCRAMBLE_JUMP_H_
#define ZIVRA_SCRAMBLE_JUMP_H_

#include <stdint.h>

#include "scramble/mother_random.h"

namespace zivra {

// Moves random on by steps outputs, as that many calls of Next would. The
// generator must have stepped at least once since its fields were last set
// by hand (Init steps it kMotherWarmUp times).
void JumpAhead(MotherRandom* random, uint64_t steps);

// states[k] becomes the state (k + 1) * stride outputs after first, for k
// from 0 to count - 1: one modular power for all of them. stride is more
// than 4; states may begin at first.
void JumpStrided(const MotherRandom& first, uint64_t stride,
                 MotherRandom* states, int count);

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_JUMP_H_
