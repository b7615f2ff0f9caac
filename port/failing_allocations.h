// ForEachFailingAllocation: runs one operation once per heap allocation it
// makes, failing a different one each time, over a FakeEnv.
#ifndef ZIVRA_PORT_FAILING_ALLOCATIONS_H_
#define ZIVRA_PORT_FAILING_ALLOCATIONS_H_

#include "gtest/gtest.h"
#include "port/fake_env.h"

namespace zivra {

// Ends a failure armed with env.fail_malloc_at; true when it struck, that
// is when the armed allocation came.
inline bool Disarm(FakeEnv& env) {
  bool struck = env.fail_malloc_at == 0;
  env.fail_malloc_at = 0;
  return struck;
}

// Calls run(k) for k = 1, 2, ...; run sets up what it needs, sets
// env.fail_malloc_at = k just before the step under test, Disarms right
// after it (so that its own checks allocate freely), and checks the step's
// outcome. Stops after the first run in which no allocation failed, and
// returns how many allocations the step makes. Every run must leave the
// heap as it found it.
template <typename Run>
int ForEachFailingAllocation(FakeEnv& env, Run run) {
  const int kEnough = 10000;  // an operation that never stops allocating
  for (int k = 1; k < kEnough; ++k) {
    size_t live = env.live_heap_bytes;
    int failures = env.malloc_failures;
    run(k);
    env.fail_malloc_at = 0;
    EXPECT_EQ(env.live_heap_bytes, live)
        << "leak when allocation " << k << " fails";
    if (env.malloc_failures == failures) return k - 1;
  }
  ADD_FAILURE() << "still allocating after " << kEnough << " allocations";
  return kEnough;
}

}  // namespace zivra

#endif  // ZIVRA_PORT_FAILING_ALLOCATIONS_H_
