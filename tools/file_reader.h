// Reading a whole file or standard input for zivra-scramble: recover's
// FILE, paths --words and TEXT -, with the one set of refusals.
#ifndef ZIVRA_TOOLS_FILE_READER_H_
#define ZIVRA_TOOLS_FILE_READER_H_

#include <stdio.h>

#include <string>

namespace zivra {

// The most a file read whole may hold: no installer writes more.
const size_t kMostRead = size_t{1} << 31;

// The whole of FILE (as the user spelt it) into *content. Returns 0, or
// the exit code after a message naming why it cannot be read.
int ReadWholeFile(const std::string& file, std::string* content);

// The rest of an open stream appended to *text, at most kMostRead bytes;
// false on a read error or when there is more.
bool ReadAll(FILE* file, std::string* text);

}  // namespace zivra

#endif  // ZIVRA_TOOLS_FILE_READER_H_
