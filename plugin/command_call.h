// The start that every command shares: it records the installer's values,
// which the stack's calls use, and takes the command's arguments off the
// stack in script order.
#ifndef ZIVRA_PLUGIN_COMMAND_CALL_H_
#define ZIVRA_PLUGIN_COMMAND_CALL_H_

#include "plugin/stack.h"

namespace zivra {

class CommandCall {
 public:
  CommandCall(int string_size, InstallerChar* variables, stack_t** stacktop,
              extra_parameters* extra);

  // Sets the installer's error flag.
  void Fail() const { SetErrorFlag(extra_); }

 private:
  CommandCall(const CommandCall&) = delete;
  CommandCall& operator=(const CommandCall&) = delete;
  extra_parameters* extra_;
};

// A command that takes a path. A refused one (see popstring) leaves the
// empty text and ok false, and the command must change nothing.
class PathCall : public CommandCall {
 public:
  PathCall(int string_size, InstallerChar* variables, stack_t** stacktop,
           extra_parameters* extra);

  bool ok;
  char path[kPathCapacity];
};

// The writing commands: a path and then a text, both taken off the stack
// even when the first is refused, so that the stack stays in step.
class PathAndTextCall : public PathCall {
 public:
  PathAndTextCall(int string_size, InstallerChar* variables,
                  stack_t** stacktop, extra_parameters* extra);

  char text[kTextCapacity];
};

}  // namespace zivra

#endif  // ZIVRA_PLUGIN_COMMAND_CALL_H_
