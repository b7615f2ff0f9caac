#include "port/fake_heap.h"

#include <stdlib.h>
#include <string.h>
#include <malloc.h>

namespace zivra {

namespace {

// Heap blocks stay plain C blocks, so a block may be released under another
// Env than the one that made it; their sizes are asked of the heap.
size_t BlockSize(void* block) {
#ifdef _WIN32
  return _msize(block);
#else
  return malloc_usable_size(block);
#endif
}

}  // namespace

FakeHeap::~FakeHeap() {
  for (auto& block : live_blocks) free(block.first);
}

void* FakeHeap::Malloc(size_t size) {
  ++malloc_calls;
  bool fail = size >= fail_malloc_from;
  if (fail_malloc_at > 0 && --fail_malloc_at == 0) fail = true;
  void* block = fail ? nullptr : malloc(size);
  if (block == nullptr) {
    ++malloc_failures;
    return nullptr;
  }
  live_heap_bytes += BlockSize(block);
  if (live_heap_bytes > peak_heap_bytes) peak_heap_bytes = live_heap_bytes;
  return block;
}
void FakeHeap::Free(void* block) {
  if (block == nullptr) return;
  size_t size = BlockSize(block);
  live_heap_bytes -= size < live_heap_bytes ? size : live_heap_bytes;
  free(block);
}
void* FakeHeap::GlobalAllocZeroed(uint32_t size) {
  if (fail_global_alloc) return nullptr;
  void* block = calloc(1, size);
  live_blocks[block] = size;
  return block;
}
void FakeHeap::GlobalFree(void* block) {
  ++global_frees;
  auto it = live_blocks.find(block);
  if (it == live_blocks.end()) {
    ++bad_global_frees;
    return;
  }
  live_blocks.erase(it);
  free(block);
}
void* FakeHeap::NewEntry(const std::string& text, uint32_t text_capacity) {
  if (text.size() + 1 > text_capacity) text_capacity = text.size() + 1;
  char* block = static_cast<char*>(calloc(1, sizeof(void*) + text_capacity));
  memcpy(block + sizeof(void*), text.c_str(), text.size() + 1);
  live_blocks[block] = sizeof(void*) + text_capacity;
  return block;
}
void* FakeHeap::NewEntry(const WString& text, uint32_t text_capacity) {
  if (text.size() + 1 > text_capacity) text_capacity = text.size() + 1;
  size_t size = sizeof(void*) + text_capacity * sizeof(WChar);
  char* block = static_cast<char*>(calloc(1, size));
  memcpy(block + sizeof(void*), text.c_str(),
         (text.size() + 1) * sizeof(WChar));
  live_blocks[block] = static_cast<uint32_t>(size);
  return block;
}

}  // namespace zivra
