// FakeHeap: counts the module's heap blocks and can make an allocation
// fail; counts and checks installer global memory, and makes stack entries
// as an installer does.
#ifndef ZIVRA_PORT_FAKE_HEAP_H_
#define ZIVRA_PORT_FAKE_HEAP_H_

#include <map>
#include <string>

#include "port/forwarding_env.h"

namespace zivra {

class FakeHeap : public virtual ForwardingEnv {
 public:
  ~FakeHeap();

  // --- heap
  void* Malloc(size_t size) override;
  void Free(void* block) override;
  // Malloc of this many bytes or more fails.
  size_t fail_malloc_from = static_cast<size_t>(-1);
  // When above 0: the fail_malloc_at-th Malloc call from now fails, once;
  // the count then stays 0. Every call counts, failed ones included.
  int fail_malloc_at = 0;
  int malloc_calls = 0;
  int malloc_failures = 0;  // calls that returned null, for either reason
  size_t live_heap_bytes = 0;
  size_t peak_heap_bytes = 0;

  // --- installer global memory
  void* GlobalAllocZeroed(uint32_t size) override;
  void GlobalFree(void* block) override;
  // Makes a stack entry as an installer does and returns it.
  void* NewEntry(const std::string& text, uint32_t text_capacity = 1024);
  // The same for a Unicode installer; the capacity counts units.
  void* NewEntry(const WString& text, uint32_t text_capacity = 1024);
  bool fail_global_alloc = false;
  std::map<void*, uint32_t> live_blocks;  // block -> size
  int global_frees = 0;
  int bad_global_frees = 0;  // blocks freed twice or never allocated here
};

}  // namespace zivra

#endif  // ZIVRA_PORT_FAKE_HEAP_H_
