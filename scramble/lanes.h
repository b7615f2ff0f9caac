// Keystream lanes: stretches of one buffer, each with its own generator,
// advanced together in SIMD registers. The 32x32->64-bit multiply that the
// generator needs four times an output comes two at a time with SSE2's
// pmuludq and four at a time with AVX2's vpmuludq, where the scalar loop
// does one a cycle.
#ifndef ZIVRA_SCRAMBLE_LANES_H_
#define ZIVRA_SCRAMBLE_LANES_H_

#include <stdint.h>

#include "base/cpu.h"
#include "scramble/mother_random.h"

namespace zivra {

enum LaneKind {
  kNoLanes = kNoVector,
  kSse2Lanes = kSse2,
  kAvx2Lanes = kAvx2
};

// The widest kind that this processor and its operating system run.
inline LaneKind BestLaneKind() { return static_cast<LaneKind>(BestVectorKind()); }

// Lanes a kind advances at once; 0 for kNoLanes.
int LaneCount(LaneKind kind);

// Writes to = from XOR the keystream that random draws from now on, for
// the first words words (of four bytes) of the two buffers (the same one, or
// two that do not overlap), cut into LaneCount(kind) equal stretches
// of whole rounds of four words, each with its start state from one
// strided jump. Returns how many words the lanes covered, leaving random
// after them: the rest, fewer than 4 * LaneCount(kind) words, is the
// caller's. kind is one that BestLaneKind allows; kNoLanes covers nothing.
int32_t XorLanes(LaneKind kind, MotherRandom* random, const unsigned char* from,
                 unsigned char* to, int32_t words);

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_LANES_H_
