// The scrambled file format: every byte is the plain byte XOR one keystream
// byte. The keystream is MotherRandom's outputs, least significant byte
// first, seeded with the key of the path text. No header, length or
// checksum, so the same call scrambles and unscrambles.
#ifndef ZIVRA_SCRAMBLE_SCRAMBLE_H_
#define ZIVRA_SCRAMBLE_SCRAMBLE_H_

#include <stdint.h>

#include "base/string.h"
#include "scramble/lanes.h"
#include "scramble/mother_random.h"

namespace zivra {

// djb2 over the ASCII-lower-cased path text, with the backslash hashed as a
// slash and bytes taken as signed 8-bit values.
uint32_t PathKey(const String& path);

// Scrambles count bytes in place; a count of 0 or less touches nothing, and
// bytes may then be null.
void Scramble(const String& path, char* bytes, int32_t count);

// Scrambles count bytes that stand at byte offset of a file scrambled under
// path: the same bytes as scrambling the whole file and keeping those from
// offset on, at the cost of a jump to the offset instead of the outputs
// before it.
void ScrambleAt(const String& path, char* bytes, int32_t count,
                uint64_t offset);

// A file's keystream as stretches taken side by side, for a reader of the
// file's bytes that wants each stretch a piece at a time: stretch k holds
// the stretch_bytes() bytes from byte k * stretch_bytes() on, and the bytes
// after the last stretch, the tail, are left to ScrambleAt. From
// kLaneThreshold bytes on the stretches are the keystream's lanes, and the
// tail is what they leave: fewer than 4 * LaneCount words (see XorLanes)
// and a last partial word; otherwise the one stretch is the whole file.
class StretchCursor {
 public:
  // For a file of size bytes, with stretches of at least shortest bytes.
  StretchCursor(const String& path, int32_t size, int32_t shortest);

  int stretches() const { return stretches_; }
  int32_t stretch_bytes() const { return stretch_bytes_; }

  // to + k * to_stride receives the scrambled form of the next count bytes
  // of stretch k of file, the file's bytes, which stay as they are. Every
  // piece but a stretch's last is a multiple of 16 bytes long. With a look,
  // lanes that look take it meanwhile (see RunLanes); a single stretch does
  // not, and leaves it as it was.
  void Copy(const char* file, char* to, int32_t to_stride, int32_t count,
            WindowLook* look = nullptr);

  // After the stretches' last pieces, to receives the scrambled form of the
  // tail, whose count bytes are file's last: without a jump, from where
  // the stretches left the keystream.
  void Tail(const char* file, char* to, int32_t count);

 private:
  LaneRun run_;
  MotherRandom random_;
  int stretches_;
  int32_t stretch_bytes_;
  int32_t done_ = 0;
};

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_SCRAMBLE_H_
