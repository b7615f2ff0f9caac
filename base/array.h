// Array: a growable array with a small virtual interface. It grows by its
// growth step or by a tenth of its capacity, whichever gives more, and reads
// elements through a clamped index. Two instances exist: Array<String> and
// Array<void*>.
#ifndef ZIVRA_BASE_ARRAY_H_
#define ZIVRA_BASE_ARRAY_H_

#include <new>
#include <stdint.h>

#include "base/string.h"
#include "port/env.h"

namespace zivra {

// What an instance does with its slots.
template <typename T>
struct ArraySlots;

template <>
struct ArraySlots<String> {
  static const char* Name() { return "String"; }
  static void Make(String* slot) { new (slot) String(); }
  static void Destroy(String* slot) { slot->~String(); }
  static void Copy(String* to, const String& from) { to->Assign(from); }
};

template <>
struct ArraySlots<void*> {
  static const char* Name() { return "void"; }
  static void Make(void**) {}  // slots of a new block hold no value
  static void Destroy(void**) {}
  static void Copy(void** to, void* const& from) { *to = from; }
};

template <typename T>
class Array {
 public:
  Array(int32_t capacity, int32_t grow_by)
      : typeName(ArraySlots<T>::Name()),
        count(0),
        capacity(0),
        growBy(grow_by > 0 ? grow_by : 0),
        items(nullptr) {
    if (capacity > 0) {
      items = NewBlock(capacity);
      if (items != nullptr) this->capacity = capacity;
    }
  }

  // Not virtual: an Array is destroyed through its own type.
  ~Array() { DestroyBlock(items, capacity); }

  virtual int32_t Count() { return count; }
  virtual const char* TypeName() { return typeName; }
  virtual int32_t ElementSize() { return static_cast<int32_t>(sizeof(T)); }
  virtual T* Data() { return items; }
  virtual void Reserved(int32_t, int32_t) {}

  // Appends a copy of element. A full array that cannot grow (no growth
  // step, or no memory) overwrites its last element instead.
  virtual T& Add(const T& element) {
    const T* source = &element;
    ++count;
    if (count > capacity) {
      if (growBy <= 0) {
        --count;
      } else {
        // An element of this very array must survive the growth.
        int32_t inside = IndexOf(source);
        int32_t grown = static_cast<int32_t>(capacity * 1.1);
        Resize(capacity + growBy > grown ? capacity + growBy : grown, true);
        if (inside >= 0) source = &items[inside];
        if (count > capacity) --count;
      }
    }
    if (count == 0) return Scratch();  // no slot at all
    ArraySlots<T>::Copy(&items[count - 1], *source);
    return items[count - 1];
  }

  void Resize(int32_t new_capacity, bool keep) {
    if (new_capacity <= 0) {
      DestroyBlock(items, capacity);
      items = nullptr;
      count = capacity = 0;
      return;
    }
    if (new_capacity == capacity) return;
    T* block = NewBlock(new_capacity);
    if (block == nullptr) return;  // out of memory: keep what there is
    if (keep) {
      int32_t n = capacity < new_capacity ? capacity : new_capacity;
      for (int32_t i = 0; i < n; ++i) ArraySlots<T>::Copy(&block[i], items[i]);
      if (count > new_capacity) count = new_capacity;
    } else {
      count = 0;
    }
    DestroyBlock(items, capacity);
    items = block;
    capacity = new_capacity;
  }

  // Index clamped to the elements in use. Callers pass 0 to Count() - 1;
  // an empty array has no element, and gives a scratch one.
  T& At(int32_t index) {
    if (count == 0) return Scratch();
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    return items[index];
  }

  const char* typeName;
  int32_t count;
  int32_t capacity;
  int32_t growBy;
  T* items;

 private:
  Array(const Array&);
  Array& operator=(const Array&);

  static T* NewBlock(int32_t n) {
    T* block = static_cast<T*>(g_env->Malloc(sizeof(T) * static_cast<size_t>(n)));
    if (block != nullptr) {
      for (int32_t i = 0; i < n; ++i) ArraySlots<T>::Make(&block[i]);
    }
    return block;
  }

  static void DestroyBlock(T* block, int32_t n) {
    if (block == nullptr) return;
    for (int32_t i = 0; i < n; ++i) ArraySlots<T>::Destroy(&block[i]);
    g_env->Free(block);
  }

  int32_t IndexOf(const T* element) const {
    if (items == nullptr || element < items || element >= items + capacity) {
      return -1;
    }
    return static_cast<int32_t>(element - items);
  }

  // Where an Add or At with no slot to use lands, instead of past a block.
  static T& Scratch() {
    static T scratch;
    return scratch;
  }
};

}  // namespace zivra

#endif  // ZIVRA_BASE_ARRAY_H_
