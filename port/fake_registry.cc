#include "port/fake_registry.h"

#include <string.h>

namespace zivra {

void FakeRegistry::AddSubkey(const std::string& name, long status) {
  // The wide name of a byte name: each byte as the unit of the same value,
  // which is exact for ASCII.
  WString wide;
  for (char c : name) wide.push_back(static_cast<unsigned char>(c));
  subkeys.push_back(Subkey{name, status, wide});
}
void FakeRegistry::AddSubkeyWide(const WString& wide, long status) {
  // What the byte variant shows of a name with no form in the code page.
  std::string name;
  for (WChar unit : wide)
    name.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  subkeys.push_back(Subkey{name, status, wide});
}
long FakeRegistry::OpenSoftwareKey(RegKey* key) {
  *key = nullptr;
  if (open_status != kRegSuccess) return open_status;
  ++open_keys;
  *key = this;
  return kRegSuccess;
}
long FakeRegistry::EnumSubkey(RegKey, uint32_t index, TextForm form, void* name,
                              uint32_t* capacity) {
  ++enum_calls;
  if (index >= subkeys.size()) return status_past_end;
  const Subkey& subkey = subkeys[index];
  if (subkey.status != kRegSuccess) return subkey.status;
  size_t length = form == kUtf16 ? subkey.wide.size() : subkey.name.size();
  if (length + 1 > *capacity) return kRegMoreData;
  if (form == kUtf16) {
    memcpy(name, subkey.wide.c_str(), (length + 1) * sizeof(WChar));
  } else {
    memcpy(name, subkey.name.c_str(), length + 1);
  }
  *capacity = static_cast<uint32_t>(length);
  return kRegSuccess;
}
void FakeRegistry::CloseKey(RegKey) { --open_keys; }

}  // namespace zivra
