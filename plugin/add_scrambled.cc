// AddScrambled: adds " text" to a scrambled list unless the text is already
// one of its whole entries. A missing file is created. A text that cannot be
// an entry (empty, or beginning or ending with a space) is refused.
#include "base/string.h"
#include "plugin/command_call.h"
#include "plugin/commands.h"
#include "storage/scrambled_list.h"

namespace zivra {

namespace {

bool Add(const String& key, const char* path, const String& text) {
  ListOutcome outcome = AddScrambledEntry(key, path, text);
  return outcome == kListChanged || outcome == kListUnchanged;
}

}  // namespace

extern "C" void AddScrambled(WindowHandle, int string_size,
                             InstallerChar* variables, stack_t** stacktop,
                             extra_parameters* extra) {
  RunPathAndTextCommand(string_size, variables, stacktop, extra, Add);
}

}  // namespace zivra
