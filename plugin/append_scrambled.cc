// AppendScrambled: adds " text" to a scrambled file unless the text already
// occurs in its plain content. A missing file is created. A text already
// there is success; a file that cannot be read whole, or a new content that
// cannot be written, is a failure.
#include "base/string.h"
#include "plugin/command_call.h"
#include "plugin/commands.h"
#include "storage/scrambled_file.h"

namespace zivra {

namespace {

bool Append(const String& key, const char* path, const String& text) {
  AppendOutcome outcome = AppendScrambledFile(key, path, text);
  return outcome == kAppended || outcome == kAlreadyPresent;
}

}  // namespace

extern "C" void AppendScrambled(WindowHandle, int string_size,
                                InstallerChar* variables, stack_t** stacktop,
                                extra_parameters* extra) {
  RunPathAndTextCommand(string_size, variables, stacktop, extra, Append);
}

}  // namespace zivra
