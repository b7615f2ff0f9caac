// Why a list's commands would fail on a file, found by looking at the file
// and the text as they stand: the reason a command that failed cannot keep
// for its caller, since nothing survives from one command to the next, is
// looked for again. The look changes nothing: no folder is made, no copy
// settled, and the file's lock is only tried, never waited for.
#ifndef ZIVRA_STORAGE_DIAGNOSIS_H_
#define ZIVRA_STORAGE_DIAGNOSIS_H_

#include "base/string.h"

namespace zivra {

// What stands in the way, the first found in this order.
enum Obstacle {
  kNoObstacle,
  kPathEmpty,
  kTextEmpty,
  kTextWhitespace,   // a space, tab, CR or LF: no entry of a list
  kTextNotText,      // a byte that is no text in the ANSI code page
  kPathDevice,       // a DOS device name
  kPathOtherFile,    // a new file's name that Windows opens as another
  kPathNameTooLong,  // no room in the name for the copies a write makes
  kPathNoFolder,     // a folder on the path that cannot be made
  kPathFolder,       // a folder where the file should be
  kPathNotFile,      // a device, a pipe: no regular file
  kPathDenied,
  kPathReadOnly,
  kPathInUse,     // held open by another program
  kPathLocked,    // another installer's command has the file's lock
  kPathNotText,   // the content is no text under this path text
  kPathDiskFull,  // too little free space for the new content
  kLookNoMemory,
};

// Looks at what stands in the way of reading the list at path and of adding
// text to it or taking it out, the path text being the key. *where is the
// path, or for kPathNoFolder the folder that cannot be made.
Obstacle LookForObstacle(const char* path, const String& text, String* where);

}  // namespace zivra

#endif  // ZIVRA_STORAGE_DIAGNOSIS_H_
