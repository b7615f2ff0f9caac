// Array: a growable array with a small virtual interface. It grows by its
// growth step or by a tenth of its capacity, whichever gives more, and reads
// elements through a clamped index. Two instances exist: Array<String> and
// Array<void*>.
//
// Out of memory: an Array whose storage could not be made, grown or filled
// with copies is invalid from then on (Valid() is false). It keeps the
// elements it held before the failing step and stores nothing more: Add
// returns a scratch slot that belongs to no array, and Resize only empties.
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
  static bool Valid(const String& slot) { return slot.Valid(); }
  // An invalid String stays invalid and empty whatever is done to it, so
  // writes to the scratch slot go nowhere and allocate nothing.
  static String& Scratch() {
    static String scratch(nullptr, 0, String::kTaken);
    return scratch;
  }
};

template <>
struct ArraySlots<void*> {
  static const char* Name() { return "void"; }
  static void Make(void**) {}  // slots of a new block hold no value
  static void Destroy(void**) {}
  static void Copy(void** to, void* const& from) { *to = from; }
  static bool Valid(void* const&) { return true; }
  static void*& Scratch() {
    scratch = nullptr;
    return scratch;
  }
  // Defined in array.cc, not as a function's static: the compiler keeps
  // those of inline functions in initialized data, zero or not.
  static void* scratch;
};

template <typename T>
class Array {
 public:
  Array(int32_t capacity, int32_t grow_by)
      : typeName(ArraySlots<T>::Name()),
        count(0),
        capacity(0),
        growBy(grow_by > 0 ? grow_by : 0),
        items(nullptr),
        valid_(true) {
    if (capacity > 0) {
      items = NewBlock(capacity);
      if (items != nullptr) {
        this->capacity = capacity;
      } else {
        valid_ = false;
      }
    }
  }

  // Not virtual: an Array is destroyed through its own type.
  ~Array() { DestroyBlock(items, capacity); }

  // False once a block could not be made or an element not copied.
  bool Valid() const { return valid_; }

  virtual int32_t Count() { return count; }
  virtual const char* TypeName() { return typeName; }
  virtual int32_t ElementSize() { return static_cast<int32_t>(sizeof(T)); }
  virtual T* Data() { return items; }
  virtual void Reserved(int32_t, int32_t) {}

  // Appends a copy of element. A full array without a growth step
  // overwrites its last element instead. A full array that cannot grow (no
  // memory, or a capacity past 2^31 - 1) stores nothing and is invalid.
  virtual T& Add(const T& element) {
    if (!valid_) return ArraySlots<T>::Scratch();
    const T* source = &element;
    if (count == capacity) {
      if (growBy <= 0) {
        if (count == 0) return ArraySlots<T>::Scratch();  // no slot at all
        --count;  // the last slot is overwritten
      } else {
        // An element of this very array must survive the growth.
        int32_t inside = IndexOf(source);
        int32_t grown = GrownCapacity();
        if (grown > 0) Resize(grown, true);
        if (grown <= 0 || capacity != grown) {
          valid_ = false;
          return ArraySlots<T>::Scratch();
        }
        if (inside >= 0) source = &items[inside];
      }
    }
    T& slot = items[count];
    ArraySlots<T>::Copy(&slot, *source);
    if (!ArraySlots<T>::Valid(slot)) {
      // The slot, now past the elements in use, holds an invalid element.
      valid_ = false;
      return ArraySlots<T>::Scratch();
    }
    ++count;
    return slot;
  }

  // A storage block of new_capacity slots, or none for 0 or less. When the
  // new block cannot be made or filled, the array keeps its old storage and
  // elements and is invalid.
  void Resize(int32_t new_capacity, bool keep) {
    if (new_capacity <= 0) {
      DestroyBlock(items, capacity);
      items = nullptr;
      count = capacity = 0;
      return;
    }
    if (new_capacity == capacity || !valid_) return;
    T* block = NewBlock(new_capacity);
    if (block == nullptr) {
      valid_ = false;
      return;
    }
    if (keep) {
      int32_t n = capacity < new_capacity ? capacity : new_capacity;
      for (int32_t i = 0; i < n; ++i) {
        ArraySlots<T>::Copy(&block[i], items[i]);
        if (!ArraySlots<T>::Valid(block[i])) {
          DestroyBlock(block, new_capacity);
          valid_ = false;
          return;
        }
      }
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
    if (count == 0) return ArraySlots<T>::Scratch();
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

  // The larger of capacity + growBy and the truncated capacity * 1.1; 0
  // when that does not fit a signed 32-bit count.
  int32_t GrownCapacity() const {
    int64_t stepped = int64_t{capacity} + growBy;
    int64_t tenth = static_cast<int64_t>(capacity * 1.1);
    int64_t grown = stepped > tenth ? stepped : tenth;
    return grown > INT32_MAX ? 0 : static_cast<int32_t>(grown);
  }

  // Null when the heap has no block of n slots, or a slot could not be made.
  static T* NewBlock(int32_t n) {
    if (static_cast<size_t>(n) > static_cast<size_t>(-1) / sizeof(T)) {
      return nullptr;
    }
    T* block =
        static_cast<T*>(g_env->Malloc(sizeof(T) * static_cast<size_t>(n)));
    if (block == nullptr) return nullptr;
    bool made = true;
    for (int32_t i = 0; i < n; ++i) {
      ArraySlots<T>::Make(&block[i]);
      made = made && ArraySlots<T>::Valid(block[i]);
    }
    if (!made) {
      DestroyBlock(block, n);
      return nullptr;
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

  bool valid_;
};

}  // namespace zivra

#endif  // ZIVRA_BASE_ARRAY_H_
