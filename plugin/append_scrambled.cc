// AppendScrambled: adds " text" to a scrambled file unless the text already
// occurs in its plain content. A missing file is created. A text already
// there is success; a file that cannot be read whole, or a new content that
// cannot be written, is a failure.
#include "base/string.h"
#include "plugin/commands.h"
#include "storage/scrambled_file.h"

namespace zivra {

extern "C" void AppendScrambled(WindowHandle, int string_size,
                                InstallerChar* variables, stack_t** stacktop,
                                extra_parameters* extra) {
  RecordInstallerValues(string_size, variables, stacktop);
  char path[kPathCapacity];
  char text[kTextCapacity];
  if (!PopPathAndText(path, text)) return SetErrorFlag(extra);
  AppendOutcome outcome = AppendScrambledFile(String(path), path, String(text));
  if (outcome != kAppended && outcome != kAlreadyPresent) SetErrorFlag(extra);
}

}  // namespace zivra
