// FakeCodePages: the platform's ANSI code page, or the lead bytes of a
// two-byte code page that a test chooses.
#ifndef ZIVRA_PORT_FAKE_CODE_PAGES_H_
#define ZIVRA_PORT_FAKE_CODE_PAGES_H_

#include <utility>
#include <vector>

#include "port/forwarding_env.h"

namespace zivra {

class FakeCodePages : public virtual ForwardingEnv {
 public:
  bool IsLeadByte(unsigned char byte) override;
  // Lead bytes of a two-byte code page, as ranges; none: the platform's.
  std::vector<std::pair<unsigned char, unsigned char>> lead_byte_ranges;
};

}  // namespace zivra

#endif  // ZIVRA_PORT_FAKE_CODE_PAGES_H_
