// The scrambled file format: every byte is the plain byte XOR one keystream
// byte. The keystream is MotherRandom's outputs, least significant byte
// first, seeded with the key of the path text. No header, length or
// checksum, so the same call scrambles and unscrambles.
#ifndef ZIVRA_SCRAMBLE_SCRAMBLE_H_
#define ZIVRA_SCRAMBLE_SCRAMBLE_H_

#include <stdint.h>

#include "base/string.h"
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
void ScrambleAt(const String& path, char* bytes, int32_t count, uint64_t offset);

// A file's keystream from its first byte on, a piece at a time, each piece
// from one buffer into another that does not overlap it: the state carries
// over from piece to piece, where ScrambleAt would jump to each.
class ScrambleCursor {
 public:
  explicit ScrambleCursor(const String& path);

  // to receives the scrambled form of from's count bytes, which stay as
  // they are. Every piece but the last is a whole number of four-byte
  // words long.
  void Copy(const char* from, char* to, int32_t count);

 private:
  MotherRandom random_;
};

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_SCRAMBLE_H_
