// QueryEditions: the first subkey of HKCU\Software whose name starts with a
// prefix, ASCII case ignored, or the empty text. A Unicode build walks the
// registry's own UTF-16 names, so a name outside the ANSI code page comes
// back whole. It fails when Software cannot be opened or the walk ends on a
// status other than the end of the subkeys; no match is success.
#include "base/string.h"
#include "plugin/command_call.h"
#include "plugin/commands.h"
#include "plugin/stack.h"
#include "port/env.h"

namespace zivra {

namespace {

const uint32_t kNameCapacity = 256;

long EnumName(RegKey key, uint32_t index, InstallerChar* name,
              uint32_t* capacity) {
  return g_env->EnumSubkey(key, index,
                           sizeof(InstallerChar) == 1 ? kBytes : kUtf16, name,
                           capacity);
}

InstallerChar FoldAscii(InstallerChar unit) {
  return unit >= 'A' && unit <= 'Z' ? static_cast<InstallerChar>(unit + 32)
                                    : unit;
}

// Per unit: ASCII letters without regard to case, every other unit, bytes
// of 0x80 and above included, as it is.
bool StartsWithNoCase(const InstallerChar* name, const InstallerChar* prefix) {
  for (int i = 0; prefix[i] != 0; ++i) {
    if (FoldAscii(name[i]) != FoldAscii(prefix[i])) return false;
  }
  return true;
}

// Copies the first match into result; false when the walk failed.
bool FindEdition(const InstallerChar* prefix, InstallerChar* result) {
  RegKey key;
  if (g_env->OpenSoftwareKey(&key) != kRegSuccess) return false;
  InstallerChar name[kNameCapacity];
  long status;
  for (uint32_t index = 0;; ++index) {
    uint32_t capacity = kNameCapacity;
    status = EnumName(key, index, name, &capacity);
    // A name too long for the buffer is skipped. Any other failure is not
    // tied to this index and would repeat at every later one, so it ends
    // the walk instead of running through all 2^32 indexes.
    if (status == kRegMoreData) continue;
    if (status != kRegSuccess) break;
    name[kNameCapacity - 1] = 0;
    if (StartsWithNoCase(name, prefix)) {
      for (uint32_t i = 0; i < kNameCapacity; ++i) {
        result[i] = name[i];
        if (name[i] == 0) break;
      }
      break;
    }
  }
  g_env->CloseKey(key);
  return status == kRegSuccess || status == kRegNoMoreItems;
}

}  // namespace

extern "C" void QueryEditions(WindowHandle, int string_size,
                              InstallerChar* variables, stack_t** stacktop,
                              extra_parameters* extra) {
  CommandCall call(string_size, variables, stacktop, extra);
  InstallerChar prefix[kPrefixCapacity];
  InstallerChar result[kNameCapacity] = {0};
  // A prefix that does not fit its buffer is refused: the answer is empty.
  bool ok = PopInstallerText(prefix, kPrefixCapacity) &&
            FindEdition(prefix, result);
  // No memory for the entry: the script's Pop would take another's.
  if (!pushstring(result)) ok = false;
  if (!ok) call.Fail();
}

}  // namespace zivra
