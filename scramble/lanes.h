// Keystream lanes: stretches of one buffer, each with its own generator,
// advanced together in SIMD registers. The 32x32->64-bit multiply that the
// generator needs four times an output comes two at a time with SSE2's
// pmuludq and four at a time with AVX2's vpmuludq, where the scalar loop
// does one at a time; make bench's scramble_over_keystream figures hold
// what that gains.
#ifndef ZIVRA_SCRAMBLE_LANES_H_
#define ZIVRA_SCRAMBLE_LANES_H_

#include <stddef.h>
#include <stdint.h>

#include "port/cpu.h"
#include "scramble/mother_random.h"

namespace zivra {

// The lanes come in kNoVector (none), kSse2 and kAvx2; wider kinds run
// the AVX2 lanes.
inline VectorKind BestLaneKind() {
  return NarrowestOf(BestVectorKind(), kAvx2);
}

// Lanes a kind advances at once; 0 for kNoVector.
int LaneCount(VectorKind kind);

// Writes to = from XOR the keystream that random draws from now on, for
// the first words words (of four bytes) of the two buffers (the same one, or
// two that do not overlap), cut into LaneCount(kind) equal stretches
// of two or more whole rounds of four words, each with its start state
// from one strided jump. Returns how many words the lanes covered, leaving
// random after them: the rest, fewer than 4 * LaneCount(kind) words when
// they covered any, is the caller's. kind is one that BestLaneKind allows;
// kNoVector covers nothing.
int32_t XorLanes(VectorKind kind, MotherRandom* random,
                 const unsigned char* from, unsigned char* to, int32_t words);

// The most lanes of any kind.
const int kMaxLanes = 4;

// Lanes that go on from call to call, each over a stretch of its own, so
// that a caller can take the stretches a piece at a time, side by side.
// Each lane's generator is held rearranged for the vector step: with x the
// newest output and c the carry, sum holds c:x, and the products that later
// steps add are summed ahead: r1 = a2*x1 + a3*x2 + a4*x3 (the next step's),
// r2 = a3*x1 + a4*x2 and r3 = a4*x1.
struct LaneRun {
  VectorKind kind;
  int lanes;
  uint64_t sum[kMaxLanes], r1[kMaxLanes], r2[kMaxLanes], r3[kMaxLanes];
};

// Starts run on the words words that random draws from now on, cut as
// XorLanes cuts them, and returns the words of one stretch, leaving random
// after the last stretch; 0 when the words are too few for lanes of kind,
// and random is then untouched.
int32_t StartLanes(VectorKind kind, MotherRandom* random, int32_t words,
                   LaneRun* run);

// Whether lanes of kind take a look (see RunLanesLooking). Only the AVX2
// lanes, and not where registers are few: there the lanes' own state fills
// the vector registers, and a look's spills slow the lanes.
constexpr bool LanesLook(VectorKind kind) {
#if ZIVRA_FEW_REGISTERS
  (void)kind;
  return false;
#else
  return kind == kAvx2;
#endif
}

struct WindowLook;  // base/window_look.h

// For each stretch k, writes to + k * to_stride = from + k * from_stride
// XOR the next words words of stretch k's keystream; words is a multiple of
// four, and the buffers of one stretch are the same or do not overlap.
// With a look, lanes that look (LanesLook) take it while they run (see
// RunLanesLooking in scramble/avx2_lanes.h): they wait on their multiplies,
// and the look fills the time. Lanes that do not look leave it as it was.
// A WindowLook because the DLL has room for one instance of the AVX2
// kernel, which serves the lanes with a look and without.
void RunLanes(LaneRun* run, const unsigned char* from, size_t from_stride,
              unsigned char* to, size_t to_stride, int32_t words,
              WindowLook* look = nullptr);

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_LANES_H_
