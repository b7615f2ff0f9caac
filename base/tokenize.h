// Tokenize: splits a text at a one-byte delimiter and appends the pieces to
// an Array<String>. A piece that starts with quote runs to the next quote and
// may hold delimiters; with skip_repeats, delimiters at the start of a piece
// are skipped, so leading and doubled delimiters give no empty pieces (one at
// the very end still does).
#ifndef ZIVRA_BASE_TOKENIZE_H_
#define ZIVRA_BASE_TOKENIZE_H_

#include "base/array.h"
#include "base/string.h"

namespace zivra {

// quote NUL turns quoting off. The pieces follow the array's elements.
// False when memory ran out, for the working copy or for a piece: the array
// then holds some of the pieces, or none, and is to be discarded.
bool Tokenize(Array<String>& array, const String& text, char delimiter,
              bool skip_repeats, char quote);

}  // namespace zivra

#endif  // ZIVRA_BASE_TOKENIZE_H_
