// FakeClock: the platform's clock, or a time that a test fixes.
#ifndef ZIVRA_PORT_FAKE_CLOCK_H_
#define ZIVRA_PORT_FAKE_CLOCK_H_

#include "port/forwarding_env.h"

namespace zivra {

class FakeClock : public virtual ForwardingEnv {
 public:
  int64_t Now() override { return fixed_clock ? now : platform_->Now(); }
  bool fixed_clock = false;
  int64_t now = 0;
};

}  // namespace zivra

#endif  // ZIVRA_PORT_FAKE_CLOCK_H_
