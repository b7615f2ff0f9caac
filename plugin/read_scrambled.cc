// ReadScrambled: pushes the plain content of a scrambled file, unscrambled
// under the path text: always exactly one entry. A file that is missing or
// cannot be read, or a content the installer's string cannot hold whole
// (too long, a NUL byte, no exact form in a Unicode installer), or one that
// is no text in the ANSI code page (most likely the file of another
// spelling of the path), pushes the empty text and fails: a cut, altered or
// foreign content must never reach a script that may write it back.
#include "base/string.h"
#include "plugin/command_call.h"
#include "plugin/commands.h"
#include "storage/scrambled_file.h"
#include "storage/text_rules.h"

namespace zivra {

extern "C" void ReadScrambled(WindowHandle, int string_size,
                              InstallerChar* variables, stack_t** stacktop,
                              extra_parameters* extra) {
  PathCall call(string_size, variables, stacktop, extra);
  String plain;
  bool missing;
  bool ok = call.ok &&
            ReadScrambledFile(String(call.path), call.path, &plain, &missing) &&
            CheckText(kAnsiCodePage, plain.data, plain.length) == kIsText &&
            PushBytes(plain);
  if (ok) return;
  const InstallerChar empty[1] = {0};
  pushstring(empty);
  call.Fail();
}

}  // namespace zivra
