// Array<String> and Array<void*> under random operation sequences, each
// checked against a model of its own (a std::vector and the growth rule),
// with failed allocations injected: a failed step changes nothing but the
// array's validity, and an invalid array stores nothing more.
#include <string.h>

#include <string>
#include <vector>

#include "base/array.h"
#include "fuzz/check.h"

namespace zivra {
namespace {

// The array as it should be.
template <typename V>
struct Model {
  std::vector<V> elements;
  int64_t capacity;
  int64_t grow_by;
  bool valid;
};

// The larger of capacity + step and the truncated capacity * 1.1.
int64_t Grown(int64_t capacity, int64_t step) {
  int64_t tenth = static_cast<int64_t>(static_cast<double>(capacity) * 1.1);
  return capacity + step > tenth ? capacity + step : tenth;
}

std::string Text(const String& s) { return std::string(s.data, s.length); }
std::string Text(void* p) {
  return std::to_string(reinterpret_cast<uintptr_t>(p));
}

template <typename T, typename V>
void CheckSame(Array<T>& a, const Model<V>& m) {
  ZIVRA_CHECK(a.Valid() == m.valid);
  ZIVRA_CHECK(a.Count() == static_cast<int32_t>(m.elements.size()));
  ZIVRA_CHECK(a.capacity == m.capacity);
  ZIVRA_CHECK(a.growBy == m.grow_by);
  ZIVRA_CHECK((a.Data() == nullptr) == (m.capacity == 0));
  for (size_t i = 0; i < m.elements.size(); ++i) {
    ZIVRA_CHECK(Text(a.At(static_cast<int32_t>(i))) == m.elements[i]);
  }
}

// An element to add, made from the input.
template <typename T>
T* NewElement(FuzzedDataProvider& in);
template <>
String* NewElement<String>(FuzzedDataProvider& in) {
  return new String(in.ConsumeRandomLengthString(12).c_str());
}
template <>
void** NewElement<void*>(FuzzedDataProvider& in) {
  return new void*(reinterpret_cast<void*>(in.ConsumeIntegral<uintptr_t>()));
}

template <typename T>
void Run(FuzzedDataProvider& in, FakeEnv& env) {
  int32_t capacity = in.ConsumeIntegralInRange(-3, 40);
  int32_t grow_by = in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 12)
                                     : in.ConsumeIntegral<int32_t>();
  MaybeFailAllocation(in, env);
  int failures = env.malloc_failures;
  Array<T> a(capacity, grow_by);
  bool struck = Struck(env, failures);
  Model<std::string> m{{},
                       capacity > 0 && !struck ? capacity : 0,
                       grow_by > 0 ? grow_by : 0,
                       !struck};
  CheckSame(a, m);
  while (in.remaining_bytes() > 0) {
    int op = in.ConsumeIntegralInRange(0, 3);
    if (op == 0 || op == 1) {  // Add a new element, or one of the array's own
      T* fresh = op == 0 || m.elements.empty() ? NewElement<T>(in) : nullptr;
      int32_t index = in.ConsumeIntegral<int32_t>();
      const T& element = fresh != nullptr ? *fresh : a.At(index);
      std::string text = Text(element);
      MaybeFailAllocation(in, env);
      failures = env.malloc_failures;
      T& slot = a.Add(element);
      struck = Struck(env, failures);
      bool full = m.elements.size() == static_cast<size_t>(m.capacity);
      if (!m.valid) {
        // an invalid array stores nothing
      } else if (full && m.grow_by == 0) {
        if (m.elements.empty()) {
          // no slot at all
        } else if (struck) {  // the overwritten last slot lost its copy
          m.elements.pop_back();
          m.valid = false;
        } else {
          m.elements.back() = text;
        }
      } else {
        int64_t grown = full ? Grown(m.capacity, m.grow_by) : m.capacity;
        if (grown > INT32_MAX || struck) {
          // The growth failed, keeping the old storage, or the copy into the
          // grown storage did: the element is not there either way.
          ZIVRA_CHECK(a.capacity == m.capacity || a.capacity == grown);
          m.capacity = a.capacity;
          m.valid = false;
        } else {
          m.capacity = grown;
          m.elements.push_back(text);
        }
      }
      if (m.valid && !m.elements.empty()) {
        ZIVRA_CHECK(&slot == &a.items[m.elements.size() - 1]);
        ZIVRA_CHECK(Text(slot) == text);
      }
      delete fresh;
    } else if (op == 2) {  // Resize
      int32_t n = in.ConsumeIntegralInRange(-2, 60);
      bool keep = in.ConsumeBool();
      MaybeFailAllocation(in, env);
      failures = env.malloc_failures;
      a.Resize(n, keep);
      struck = Struck(env, failures);
      if (n <= 0) {
        m.elements.clear();
        m.capacity = 0;
      } else if (n != m.capacity && m.valid) {
        if (struck) {
          m.valid = false;
        } else {
          if (!keep) m.elements.clear();
          if (m.elements.size() > static_cast<size_t>(n)) m.elements.resize(n);
          m.capacity = n;
        }
      }
    } else {  // the virtual interface
      ZIVRA_CHECK(a.ElementSize() == static_cast<int32_t>(sizeof(T)));
      ZIVRA_CHECK(strcmp(a.TypeName(), ArraySlots<T>::Name()) == 0);
      a.Reserved(in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>());
      if (!m.elements.empty()) {
        int32_t index = in.ConsumeIntegral<int32_t>();
        int64_t clamped = index < 0 ? 0 : index;
        if (clamped >= static_cast<int64_t>(m.elements.size())) {
          clamped = static_cast<int64_t>(m.elements.size()) - 1;
        }
        ZIVRA_CHECK(Text(a.At(index)) == m.elements[clamped]);
      }
    }
    CheckSame(a, m);
  }
}

}  // namespace
}  // namespace zivra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zivra::FuzzOneInput(data, size,
                      [](FuzzedDataProvider& in, zivra::FakeEnv& env) {
                        if (in.ConsumeBool()) {
                          zivra::Run<zivra::String>(in, env);
                        } else {
                          zivra::Run<void*>(in, env);
                        }
                      });
  return 0;
}
