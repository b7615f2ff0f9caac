// A seam for tests in Win32Env::Replace: a test puts a call in
// ReplaceFile's place to act out each of its outcomes, which wine does not
// show. Nothing but a test sets it.
#ifndef ZIVRA_PORT_REPLACE_FILE_SEAM_WIN32_H_
#define ZIVRA_PORT_REPLACE_FILE_SEAM_WIN32_H_

namespace zivra {

// Does what ReplaceFile(target, from, backup) would, or a part of it, and
// gives its error code: 0 for success.
// Paths come as the system's wide calls take them.
typedef unsigned long (*ReplaceFileCall)(const wchar_t* target,
                                         const wchar_t* from,
                                         const wchar_t* backup);

// Null puts the system's own back.
void SetReplaceFileForTests(ReplaceFileCall call);

}  // namespace zivra

#endif  // ZIVRA_PORT_REPLACE_FILE_SEAM_WIN32_H_
