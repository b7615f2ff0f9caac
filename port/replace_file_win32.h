// The seam of Win32Env::Replace: a test puts a call in ReplaceFile's place
// to act out each of its outcomes, which wine does not show.
#ifndef ZIVRA_PORT_REPLACE_FILE_WIN32_H_
#define ZIVRA_PORT_REPLACE_FILE_WIN32_H_

namespace zivra {

// Does what ReplaceFile(target, from, backup) would, or a part of it, and
// gives its error code: 0 for success.
typedef unsigned long (*ReplaceFileCall)(const char* target, const char* from,
                                         const char* backup);

// Null puts the system's own back.
void SetReplaceFileCall(ReplaceFileCall call);

}  // namespace zivra

#endif  // ZIVRA_PORT_REPLACE_FILE_WIN32_H_
