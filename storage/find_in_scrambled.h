// The append's search: whether a text occurs in a file's plain content,
// found from its scrambled bytes without unscrambling them in place.
#ifndef ZIVRA_STORAGE_FIND_IN_SCRAMBLED_H_
#define ZIVRA_STORAGE_FIND_IN_SCRAMBLED_H_

#include <stdint.h>

#include "base/string.h"

namespace zivra {

// The bytes of each stretch that the search unscrambles at a time.
const int32_t kSearchPiece = 2 * 1024;

enum SearchOutcome { kTextFound, kTextAbsent, kSearchNoMemory };

// Whether text occurs in the plain content of the size bytes of scrambled,
// scrambled under key_text, read only up to the content's first NUL byte,
// as String::Find reads it: an empty content holds nothing, an empty text
// is in every other one. scrambled stays as it is; the search takes a
// bounded window of memory, not a copy of the content. When plain is not
// null and the text is absent, *plain tells whether the whole content is
// PlainAscii, as seen on the way; false may also mean that the search did
// not see it all.
SearchOutcome FindInScrambled(const String& key_text, const char* scrambled,
                              int32_t size, const String& text,
                              bool* plain = nullptr);

}  // namespace zivra

#endif  // ZIVRA_STORAGE_FIND_IN_SCRAMBLED_H_
