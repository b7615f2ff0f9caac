// QueryEditions: the first subkey of HKCU\Software whose name starts with a
// prefix, ASCII case ignored, or the empty text. Every build walks the
// registry's own UTF-16 names: a Unicode build answers a name outside the
// ANSI code page whole, a byte build skips it. It fails when Software
// cannot be opened, the walk ends on a status other than the end of the
// subkeys, or nothing matched where a name was skipped for want of an
// exact byte form; no match is success.
#include "base/string.h"
#include "plugin/command_call.h"
#include "plugin/commands.h"
#include "plugin/stack.h"
#include "port/env.h"

namespace zivra {

namespace {

const uint32_t kNameCapacity = 256;

InstallerChar FoldAscii(InstallerChar unit) {
  return unit >= 'A' && unit <= 'Z' ? static_cast<InstallerChar>(unit + 32)
                                    : unit;
}

// Per character: ASCII letters without regard to case, every other unit,
// bytes of 0x80 and above included, as it is. A byte text's two-byte
// character is compared exactly, so that its trail byte is never folded.
bool StartsWithNoCase(const InstallerChar* name, const InstallerChar* prefix) {
  for (int i = 0; prefix[i] != 0; ++i) {
    if (sizeof(InstallerChar) == 1 && name[i] != 0 &&
        g_env->IsLeadByte(static_cast<unsigned char>(name[i]))) {
      if (name[i] != prefix[i] || name[i + 1] != prefix[i + 1]) return false;
      if (name[++i] == 0) return true;
      continue;
    }
    if (FoldAscii(name[i]) != FoldAscii(prefix[i])) return false;
  }
  return true;
}

// The name of the subkey at index in the installer's form. A byte build
// takes the registry's own UTF-16 name and converts it exactly: the byte
// variant would answer a name outside the code page with a look-alike, a
// key that does not exist. *inexact is set where a name has no exact form,
// or one too long for the buffer; such a name is skipped like one that
// does not fit.
long EnumName(RegKey key, uint32_t index, InstallerChar* name, bool* inexact) {
  uint32_t capacity = kNameCapacity;
  if (sizeof(InstallerChar) != 1) {
    return g_env->EnumSubkey(key, index, kUtf16, name, &capacity);
  }
  WChar wide[kNameCapacity];
  long status = g_env->EnumSubkey(key, index, kUtf16, wide, &capacity);
  if (status != kRegSuccess) return status;
  wide[kNameCapacity - 1] = 0;
  if (g_env->FromWide(kAnsiCodePage, wide, reinterpret_cast<char*>(name),
                      kNameCapacity) < 0) {
    *inexact = true;
    return kRegMoreData;
  }
  return kRegSuccess;
}

// Copies the first match into result; false when the walk failed, or when
// nothing matched and a name was skipped for want of an exact form: that
// name may be the edition asked for.
bool FindEdition(const InstallerChar* prefix, InstallerChar* result) {
  RegKey key;
  if (g_env->OpenSoftwareKey(&key) != kRegSuccess) return false;
  InstallerChar name[kNameCapacity];
  long status;
  bool inexact = false, found = false;
  for (uint32_t index = 0;; ++index) {
    status = EnumName(key, index, name, &inexact);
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
      found = true;
      break;
    }
  }
  g_env->CloseKey(key);
  return (status == kRegSuccess || status == kRegNoMoreItems) &&
         (found || !inexact);
}

}  // namespace

extern "C" void QueryEditions(WindowHandle, int string_size,
                              InstallerChar* variables, stack_t** stacktop,
                              extra_parameters* extra) {
  CommandCall call(string_size, variables, stacktop, extra);
  InstallerChar prefix[kPrefixCapacity];
  InstallerChar result[kNameCapacity] = {0};
  // A prefix that does not fit its buffer is refused: the answer is empty.
  bool ok =
      PopInstallerText(prefix, kPrefixCapacity) && FindEdition(prefix, result);
  // No memory for the entry: the script's Pop would take another's.
  if (!pushstring(result)) ok = false;
  if (!ok) call.Fail();
}

}  // namespace zivra
