// The keystream combined with bytes: the serial loop, and past a size the
// lanes, whose start states come from jumps.
#ifndef ZIVRA_SCRAMBLE_KEYSTREAM_H_
#define ZIVRA_SCRAMBLE_KEYSTREAM_H_

#include <stdint.h>

#include "scramble/lanes.h"
#include "scramble/mother_random.h"

namespace zivra {

// The lanes' start states cost jumps, so the serial loop keeps the buffers
// where the lanes would not yet win (make bench weighs the two).
const int32_t kLaneThreshold = 8 << 10;

// Writes to[i] = from[i] XOR the keystream that random draws from now on,
// for count bytes, four bytes an output, least significant byte first; a
// last output that covers one to three bytes is used in part. from and to
// are the same buffer, or buffers that do not overlap. random is left after
// the last output used. Lanes of kind (kNoVector: the serial loop only) take
// the buffer from kLaneThreshold bytes on.
void XorKeystream(MotherRandom* random, const unsigned char* from,
                  unsigned char* to, int32_t count, VectorKind kind);

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_KEYSTREAM_H_
