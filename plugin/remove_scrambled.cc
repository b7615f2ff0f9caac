// RemoveScrambled: removes every whole entry equal to the text from a
// scrambled list, and deletes the file once no entry is left. A missing file
// or an absent entry is success; a file that cannot be read or rewritten, or
// a text that cannot be an entry, is a failure.
#include "base/string.h"
#include "plugin/command_call.h"
#include "plugin/commands.h"
#include "storage/scrambled_list.h"

namespace zivra {

namespace {

bool Remove(const String& key, const char* path, const String& text) {
  ListOutcome outcome = RemoveScrambledEntry(key, path, text);
  return outcome == kListChanged || outcome == kListUnchanged;
}

}  // namespace

extern "C" void RemoveScrambled(WindowHandle, int string_size,
                                InstallerChar* variables, stack_t** stacktop,
                                extra_parameters* extra) {
  RunPathAndTextCommand(string_size, variables, stacktop, extra, Remove);
}

}  // namespace zivra
