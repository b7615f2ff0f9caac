// WriteScrambled: a text, scrambled under the path text, as the whole
// content of the file; missing folders are created. It fails unless the
// file holds the text afterwards, so an empty text fails too: nothing is
// written and the old content stays.
#include <string.h>

#include "base/string.h"
#include "plugin/command_call.h"
#include "plugin/commands.h"
#include "storage/scrambled_file.h"

namespace zivra {

extern "C" void WriteScrambled(WindowHandle, int string_size,
                               InstallerChar* variables, stack_t** stacktop,
                               extra_parameters* extra) {
  PathAndTextCall call(string_size, variables, stacktop, extra);
  if (!call.ok) return call.Fail();
  // Measured before scrambling: scrambled bytes may be zero.
  int32_t length = static_cast<int32_t>(strlen(call.text));
  if (!WriteScrambledFile(String(call.path), call.path, call.text, length)) {
    call.Fail();
  }
}

}  // namespace zivra
