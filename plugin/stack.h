// The installer's string stack, the values every command records first, and
// the installer's error flag. This is the only code that knows a target's
// text width: a Unicode installer's texts are UTF-16 and are converted here,
// exactly or not at all, to the system's ANSI code page; below this layer
// every text is bytes.
#ifndef ZIVRA_PLUGIN_STACK_H_
#define ZIVRA_PLUGIN_STACK_H_

#include <stdint.h>

#include "base/string.h"
#include "port/wide_char.h"

namespace zivra {

// A text unit of the installer this build serves.
#ifdef ZIVRA_UNICODE
typedef WChar InstallerChar;
#else
typedef char InstallerChar;
#endif

// One entry of the installer's stack: one block of global memory, the link
// to the entry below and the NUL-terminated text inline behind it.
struct stack_t {
  stack_t* next;
  InstallerChar text[1];
};

// The installer's execution flags, as far as the commands use them: the
// third is the error flag that a script's IfErrors reads.
struct InstallerFlags {
  int autoclose;
  int all_user_var;
  int error;
};

// The installer's extra parameters; only the first member, its execution
// flags, is used.
struct extra_parameters {
  InstallerFlags* flags;
};
typedef void* WindowHandle;

extern int g_stringsize;
extern stack_t** g_stacktop;
extern InstallerChar* g_variables;

// Argument buffers, NUL included: bytes after conversion.
const int kPathCapacity = 1024;
const int kTextCapacity = 4096;
const int kPrefixCapacity = 128;  // in installer units

void RecordInstallerValues(int string_size, InstallerChar* variables,
                           stack_t** stacktop);

// Sets the installer's error flag, if the installer passed its parameters.
// A command sets it when it fails and never clears it.
void SetErrorFlag(extra_parameters* extra);

// Takes the top entry off the stack into buffer as bytes, and releases the
// entry. A missing entry gives the empty text. A text that does not fit
// capacity bytes, or (Unicode builds) has no exact form in the ANSI code
// page, is refused: the buffer gets the empty text, the entry is still
// taken and released, and the result is false.
bool popstring(char* buffer, int capacity);

// Why popstring refused a text.
enum ArgumentFault {
  kArgumentTaken,
  kArgumentTooLong,  // over capacity - 1 bytes (or units)
  kArgumentNoForm,   // no exact form in the ANSI code page
  kArgumentNoMemory,
};

// popstring, saying why it refused.
ArgumentFault PopArgument(char* buffer, int capacity);

// The same, keeping the installer's own units; capacity counts units.
bool PopInstallerText(InstallerChar* buffer, int capacity);

// Puts a new entry holding text on the stack, cut to g_stringsize - 1
// units. With no stack, or no memory for the entry, the text is dropped
// and the result is false.
bool pushstring(const InstallerChar* text);

// Pushes a byte text as one entry, converted exactly in Unicode builds.
// False, with nothing pushed, when the text holds a NUL, has no exact form
// or would be cut by the installer's string size.
bool PushBytes(const String& text);

}  // namespace zivra

#endif  // ZIVRA_PLUGIN_STACK_H_
