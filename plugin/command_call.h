// The start that every command shares: it records the installer's values,
// which the stack's calls use, and takes the command's arguments off the
// stack in script order.
#ifndef ZIVRA_PLUGIN_COMMAND_CALL_H_
#define ZIVRA_PLUGIN_COMMAND_CALL_H_

#include "base/string.h"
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
  PathAndTextCall(int string_size, InstallerChar* variables, stack_t** stacktop,
                  extra_parameters* extra);

  char text[kTextCapacity];
};

// What a command that takes a path and a text does with them, the path
// standing also as the file's key; true when it succeeded.
typedef bool (*PathAndTextStep)(const String& key, const char* path,
                                const String& text);

// The whole of such a command: takes the path and the text and runs step
// on them; sets the error flag when either could not be taken or the step
// failed.
void RunPathAndTextCommand(int string_size, InstallerChar* variables,
                           stack_t** stacktop, extra_parameters* extra,
                           PathAndTextStep step);

}  // namespace zivra

#endif  // ZIVRA_PLUGIN_COMMAND_CALL_H_
