// FakeEnv: the platform with seams for tests, in both builds: the small
// fakes by job over one ForwardingEnv, which sends whatever they do not
// fake to the platform's own Env. Made, it installs itself in g_env; gone,
// it puts the previous Env back.
#ifndef ZIVRA_PORT_FAKE_ENV_H_
#define ZIVRA_PORT_FAKE_ENV_H_

#include "port/fake_clock.h"
#include "port/fake_code_pages.h"
#include "port/fake_files.h"
#include "port/fake_heap.h"
#include "port/fake_registry.h"

namespace zivra {

class FakeEnv : public FakeHeap,
                public FakeRegistry,
                public FakeFiles,
                public FakeCodePages,
                public FakeClock {};

}  // namespace zivra

#endif  // ZIVRA_PORT_FAKE_ENV_H_
