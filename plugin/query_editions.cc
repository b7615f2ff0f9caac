// QueryEditions: the first subkey of HKCU\Software whose name starts with a
// prefix, ASCII case ignored, or the empty text.
#include "base/string.h"
#include "plugin/commands.h"
#include "plugin/stack.h"
#include "port/env.h"

namespace zivra {

namespace {

void FindEdition(const String& prefix, String* result) {
  RegKey key;
  if (g_env->OpenSoftwareKey(&key) != kRegSuccess) return;
  char name[256];
  for (uint32_t index = 0;; ++index) {
    uint32_t capacity = sizeof name;
    long status = g_env->EnumSubkey(key, index, name, &capacity);
    // A name too long for the buffer is skipped. Any other failure is not
    // tied to this index and would repeat at every later one, so it ends
    // the walk instead of running through all 2^32 indexes.
    if (status == kRegMoreData) continue;
    if (status != kRegSuccess) break;
    name[sizeof name - 1] = '\0';
    String candidate(name);
    if (candidate.StartsWithNoCase(prefix)) {
      result->Assign(candidate);
      break;
    }
  }
  g_env->CloseKey(key);
}

}  // namespace

extern "C" void QueryEditions(WindowHandle, int string_size, char* variables,
                              stack_t** stacktop, extra_parameters*) {
  RecordInstallerValues(string_size, variables, stacktop);
  char prefix[kPrefixCapacity];
  String result;
  // A prefix that does not fit its buffer is refused: the answer is empty.
  if (popstring(prefix, kPrefixCapacity)) FindEdition(String(prefix), &result);
  pushstring(result.data);
}

}  // namespace zivra
