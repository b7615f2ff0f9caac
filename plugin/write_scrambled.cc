// WriteScrambled: a text, scrambled under the path text, as the whole
// content of the file; missing folders are created. It fails unless the
// file holds the text afterwards, so an empty text fails too: nothing is
// written and the old content stays.
#include <string.h>

#include "base/string.h"
#include "plugin/commands.h"
#include "storage/scrambled_file.h"

namespace zivra {

extern "C" void WriteScrambled(WindowHandle, int string_size,
                               InstallerChar* variables, stack_t** stacktop,
                               extra_parameters* extra) {
  RecordInstallerValues(string_size, variables, stacktop);
  char path[kPathCapacity];
  char text[kTextCapacity];
  if (!PopPathAndText(path, text)) return SetErrorFlag(extra);
  // Measured before scrambling: scrambled bytes may be zero.
  int32_t length = static_cast<int32_t>(strlen(text));
  if (!WriteScrambledFile(String(path), path, text, length)) {
    SetErrorFlag(extra);
  }
}

}  // namespace zivra
