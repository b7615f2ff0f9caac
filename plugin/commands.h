// The exported commands, in the installer's export form: cdecl, five
// parameters, nothing returned. Arguments come from the installer's stack;
// a command that fails sets the installer's error flag.
#ifndef ZIVRA_PLUGIN_COMMANDS_H_
#define ZIVRA_PLUGIN_COMMANDS_H_

#include "plugin/stack.h"
#include "port/visible.h"

namespace zivra {

// Every command's signature; an export's definition spells it out.
typedef void CommandEntry(WindowHandle parent, int string_size,
                          InstallerChar* variables, stack_t** stacktop,
                          extra_parameters* extra);

extern "C" {
ZIVRA_VISIBLE CommandEntry WriteScrambled;
ZIVRA_VISIBLE CommandEntry AppendScrambled;
ZIVRA_VISIBLE CommandEntry ReadScrambled;
ZIVRA_VISIBLE CommandEntry AddScrambled;
ZIVRA_VISIBLE CommandEntry RemoveScrambled;
ZIVRA_VISIBLE CommandEntry QueryEditions;
ZIVRA_VISIBLE CommandEntry Diagnose;
}

}  // namespace zivra

#endif  // ZIVRA_PLUGIN_COMMANDS_H_
