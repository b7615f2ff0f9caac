// FakeRegistry: an in-memory HKCU\Software whose enumeration statuses a
// test scripts.
#ifndef ZIVRA_PORT_FAKE_REGISTRY_H_
#define ZIVRA_PORT_FAKE_REGISTRY_H_

#include <string>
#include <vector>

#include "port/forwarding_env.h"

namespace zivra {

class FakeRegistry : public virtual ForwardingEnv {
 public:
  struct Subkey {
    std::string name;  // as the byte variant gives it
    long status;       // what EnumSubkey answers at this index
    WString wide;      // as the registry holds it, kUtf16
  };
  long EnumSubkey(RegKey key, uint32_t index, TextForm form, void* name,
                  uint32_t* capacity) override;
  long OpenSoftwareKey(RegKey* key) override;
  void CloseKey(RegKey key) override;
  void AddSubkey(const std::string& name, long status = kRegSuccess);
  // A name with characters outside ASCII: the byte variant sees '?' there.
  void AddSubkeyWide(const WString& wide, long status = kRegSuccess);
  std::vector<Subkey> subkeys;
  long open_status = kRegSuccess;
  // Past the last subkey: kRegNoMoreItems, or a status a test chooses.
  long status_past_end = kRegNoMoreItems;
  int open_keys = 0;
  int enum_calls = 0;
};

}  // namespace zivra

#endif  // ZIVRA_PORT_FAKE_REGISTRY_H_
