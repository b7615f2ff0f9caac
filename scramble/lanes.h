// Keystream lanes: stretches of one buffer, each with its own generator,
// advanced together in SIMD registers. The 32x32->64-bit multiply that the
// generator needs four times an output comes two at a time with SSE2's
// pmuludq and four at a time with AVX2's vpmuludq, where the scalar loop
// does one a cycle.
#ifndef ZIVRA_SCRAMBLE_LANES_H_
#define ZIVRA_SCRAMBLE_LANES_H_

#include <stdint.h>

#include "scramble/mother_random.h"

namespace zivra {

enum LaneKind { kNoLanes, kSse2Lanes, kAvx2Lanes };

// The widest kind that this processor and its operating system run,
// learnt from cpuid (and xgetbv for the AVX registers) on the first call.
LaneKind BestLaneKind();

// Lanes a kind advances at once; 0 for kNoLanes.
int LaneCount(LaneKind kind);
const int kMaxLanes = 16;

// XORs LaneCount(kind) keystreams into bytes: lane l starts in the state
// starts[l] and covers the 4 * lane_words bytes from bytes + 4 * lane_words
// * l, outputs least significant byte first. lane_words is a multiple of 4
// and kind is one that BestLaneKind allows.
void XorLanes(LaneKind kind, const MotherRandom* starts, unsigned char* bytes,
              int32_t lane_words);

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_LANES_H_
