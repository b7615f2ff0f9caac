// AppendScrambled: adds " text" to a scrambled file unless the text already
// occurs in its plain content. A missing file is created.
#include "base/string.h"
#include "plugin/commands.h"
#include "storage/scrambled_file.h"

namespace zivra {

extern "C" void AppendScrambled(WindowHandle, int string_size, char* variables,
                                stack_t** stacktop, extra_parameters*) {
  RecordInstallerValues(string_size, variables, stacktop);
  char path[kPathCapacity];
  char text[kTextCapacity];
  if (!PopPathAndText(path, text)) return;
  AppendScrambledFile(String(path), path, String(text));
}

}  // namespace zivra
