// zivra-scramble's commands and their options, in one table: the parsing,
// the usage text and each command's --help come from it.
#ifndef ZIVRA_TOOLS_COMMAND_TABLE_H_
#define ZIVRA_TOOLS_COMMAND_TABLE_H_

#include <string>

#include "tools/arguments.h"

namespace zivra {

// The command named name, or nullptr.
const CommandSpec* FindCommand(const std::string& name);

// zivra-scramble --help: every command's usage line, then how the texts
// and keys are taken.
std::string Usage();

// zivra-scramble CMD --help: its usage line, what it does, its options.
std::string CommandHelp(const CommandSpec& spec);

}  // namespace zivra

#endif  // ZIVRA_TOOLS_COMMAND_TABLE_H_
