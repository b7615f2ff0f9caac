// What every fuzz target shares: a check that stops the run with a finding,
// and the faults a target injects into the heap of the stand-in platform.
#ifndef ZIVRA_FUZZ_CHECK_H_
#define ZIVRA_FUZZ_CHECK_H_

#include <fuzzer/FuzzedDataProvider.h>
#include <stdio.h>
#include <stdlib.h>

#include "port/fake_env.h"

#define ZIVRA_CHECK(condition)                                         \
  do {                                                                 \
    if (!(condition)) {                                                \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
              #condition);                                             \
      abort();                                                         \
    }                                                                  \
  } while (0)

namespace zivra {

// Allocations of this size or more fail, so that a growing input meets the
// out-of-memory paths instead of the sanitizer's allocation limit.
const size_t kFuzzHeapLimit = size_t{1} << 20;

// Arms one failing allocation for the next step, when the input says so:
// one of the step's first `within` Mallocs fails.
inline void MaybeFailAllocation(FuzzedDataProvider& in, FakeEnv& env,
                                int within = 3) {
  env.fail_malloc_at =
      in.ConsumeBool() ? in.ConsumeIntegralInRange(1, within) : 0;
}

// Ends an armed failure; true when any allocation failed since failures.
inline bool Struck(FakeEnv& env, int failures) {
  env.fail_malloc_at = 0;
  return env.malloc_failures != failures;
}

// One input through run(in, env), over a fresh stand-in platform whose heap
// is capped; afterwards every heap block and every installer entry must be
// released.
template <typename Run>
void FuzzOneInput(const uint8_t* data, size_t size, Run run) {
  FakeEnv env;
  env.fail_malloc_from = kFuzzHeapLimit;
  {
    FuzzedDataProvider in(data, size);
    run(in, env);
  }
  ZIVRA_CHECK(env.live_heap_bytes == 0);
  ZIVRA_CHECK(env.live_blocks.empty());
}

}  // namespace zivra

#endif  // ZIVRA_FUZZ_CHECK_H_
