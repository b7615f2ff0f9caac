// The exported commands, in the installer's export form: cdecl, five
// parameters, nothing returned. Arguments come from the installer's stack;
// a command that fails sets the installer's error flag.
#ifndef ZIVRA_PLUGIN_COMMANDS_H_
#define ZIVRA_PLUGIN_COMMANDS_H_

#include "plugin/stack.h"
#include "port/visible.h"

namespace zivra {

extern "C" {
ZIVRA_VISIBLE void WriteScrambled(WindowHandle parent, int string_size,
                                  InstallerChar* variables, stack_t** stacktop,
                                  extra_parameters* extra);
ZIVRA_VISIBLE void AppendScrambled(WindowHandle parent, int string_size,
                                   InstallerChar* variables, stack_t** stacktop,
                                   extra_parameters* extra);
ZIVRA_VISIBLE void ReadScrambled(WindowHandle parent, int string_size,
                                 InstallerChar* variables, stack_t** stacktop,
                                 extra_parameters* extra);
ZIVRA_VISIBLE void AddScrambled(WindowHandle parent, int string_size,
                                InstallerChar* variables, stack_t** stacktop,
                                extra_parameters* extra);
ZIVRA_VISIBLE void RemoveScrambled(WindowHandle parent, int string_size,
                                   InstallerChar* variables, stack_t** stacktop,
                                   extra_parameters* extra);
ZIVRA_VISIBLE void QueryEditions(WindowHandle parent, int string_size,
                                 InstallerChar* variables, stack_t** stacktop,
                                 extra_parameters* extra);
}

}  // namespace zivra

#endif  // ZIVRA_PLUGIN_COMMANDS_H_
