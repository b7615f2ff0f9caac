#include "plugin/command_call.h"

namespace zivra {

CommandCall::CommandCall(int string_size, InstallerChar* variables,
                         stack_t** stacktop, extra_parameters* extra)
    : extra_(extra) {
  RecordInstallerValues(string_size, variables, stacktop);
}

PathCall::PathCall(int string_size, InstallerChar* variables,
                   stack_t** stacktop, extra_parameters* extra)
    : CommandCall(string_size, variables, stacktop, extra),
      ok(popstring(path, kPathCapacity)) {}

PathAndTextCall::PathAndTextCall(int string_size, InstallerChar* variables,
                                 stack_t** stacktop, extra_parameters* extra)
    : PathCall(string_size, variables, stacktop, extra) {
  if (!popstring(text, kTextCapacity)) ok = false;
}

void RunPathAndTextCommand(int string_size, InstallerChar* variables,
                           stack_t** stacktop, extra_parameters* extra,
                           PathAndTextStep step) {
  PathAndTextCall call(string_size, variables, stacktop, extra);
  if (!call.ok || !step(String(call.path), call.path, String(call.text))) {
    call.Fail();
  }
}

}  // namespace zivra
