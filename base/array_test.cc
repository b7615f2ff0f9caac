#include "base/array.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "port/failing_allocations.h"
#include "port/fake_env.h"

namespace zivra {
namespace {

std::vector<std::string> Elements(Array<String>& a) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < a.Count(); ++i) out.push_back(a.At(i).data);
  return out;
}

#if defined(_WIN32) && defined(__i386__)
#define ZIVRA_THISCALL __attribute__((thiscall))
#else
#define ZIVRA_THISCALL
#endif

// The virtual interface in its slot order, as callers through a table see it.
TEST(ArrayTest, VirtualInterfaceIsInSlotOrder) {
  struct Table {
    void* count;
    void* type_name;
    void* element_size;
    void* data;
    void* reserved;
    void* add;
  };
  Array<void*> a(1, 1);
  Array<void*> b(4, 2);
  // Both objects share one table, whose first six slots are the interface.
  EXPECT_EQ(*reinterpret_cast<void**>(&a), *reinterpret_cast<void**>(&b));
  typedef int32_t(ZIVRA_THISCALL * CountFn)(Array<void*>*);
  typedef const char*(ZIVRA_THISCALL * NameFn)(Array<void*>*);
  const Table* table = *reinterpret_cast<Table**>(&b);
  EXPECT_EQ(reinterpret_cast<CountFn>(table->count)(&b), 0);
  EXPECT_STREQ(reinterpret_cast<NameFn>(table->type_name)(&b), "void");
  EXPECT_EQ(reinterpret_cast<CountFn>(table->element_size)(&b),
            static_cast<int32_t>(sizeof(void*)));
}

TEST(ArrayTest, Instances) {
  Array<String> strings(1, 1);
  Array<void*> pointers(1, 1);
  EXPECT_STREQ(strings.TypeName(), "String");
  EXPECT_STREQ(pointers.TypeName(), "void");
  EXPECT_EQ(strings.ElementSize(), static_cast<int32_t>(sizeof(String)));
  EXPECT_EQ(pointers.ElementSize(), static_cast<int32_t>(sizeof(void*)));
#if defined(_WIN32) && !defined(_WIN64)
  // The shipped module is a 32-bit library.
  EXPECT_EQ(strings.ElementSize(), 8);
  EXPECT_EQ(pointers.ElementSize(), 4);
#endif
}

TEST(ArrayTest, Construction) {
  Array<String> negative(-3, -1);
  EXPECT_EQ(negative.count, 0);
  EXPECT_EQ(negative.capacity, 0);
  EXPECT_EQ(negative.growBy, 0);
  EXPECT_EQ(negative.Data(), nullptr);
  Array<String> empty(0, 1);
  empty.Add(String("a"));
  EXPECT_EQ(empty.capacity, 1);
  EXPECT_EQ(empty.Count(), 1);
}

TEST(ArrayTest, GrowthSequence) {
  Array<String> a(1, 1);
  std::vector<int32_t> capacities;
  std::vector<std::string> added;
  for (int i = 0; i < 25; ++i) {
    added.push_back(std::to_string(i));
    a.Add(String(added.back().c_str()));
    if (capacities.empty() || capacities.back() != a.capacity) {
      capacities.push_back(a.capacity);
    }
  }
  std::vector<int32_t> want;
  for (int c = 1; c <= 20; ++c) want.push_back(c);
  want.insert(want.end(), {22, 24, 26});
  EXPECT_EQ(capacities, want);
  EXPECT_EQ(a.Count(), 25);
  EXPECT_EQ(Elements(a), added);
}

TEST(ArrayTest, GrowthRule) {
  struct Case {
    int32_t capacity, grow_by, after;
  } cases[] = {{10, 5, 15}, {100, 1, 110}, {20, 1, 22}, {19, 1, 20}, {1, 3, 4}};
  for (const Case& c : cases) {
    Array<void*> a(c.capacity, c.grow_by);
    for (int32_t i = 0; i <= c.capacity; ++i) a.Add(nullptr);
    EXPECT_EQ(a.capacity, c.after) << c.capacity << " + " << c.grow_by;
    EXPECT_EQ(a.count, c.capacity + 1);
  }
}

TEST(ArrayTest, FullArrayWithoutGrowthOverwritesLast) {
  Array<String> a(2, 0);
  a.Add(String("x"));
  a.Add(String("y"));
  String& slot = a.Add(String("z"));
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a.capacity, 2);
  EXPECT_EQ(Elements(a), (std::vector<std::string>{"x", "z"}));
  EXPECT_EQ(&slot, &a.items[1]);
}

TEST(ArrayTest, NoSlotAtAllIsSafe) {
  Array<String> a(0, 0);
  a.Add(String("lost"));
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Data(), nullptr);
  a.At(0);
}

TEST(ArrayTest, Resize) {
  auto filled = [](Array<String>& a, int n) {
    for (int i = 0; i < n; ++i) a.Add(String(std::to_string(i).c_str()));
  };
  {
    Array<String> a(8, 1);
    filled(a, 5);
    a.Resize(3, true);
    EXPECT_EQ(a.capacity, 3);
    EXPECT_EQ(Elements(a), (std::vector<std::string>{"0", "1", "2"}));
  }
  {
    Array<String> a(8, 1);
    filled(a, 5);
    a.Resize(12, true);
    EXPECT_EQ(a.capacity, 12);
    EXPECT_EQ(Elements(a), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    a.Resize(12, false);  // same capacity: nothing changes
    EXPECT_EQ(a.Count(), 5);
    a.Resize(16, false);
    EXPECT_EQ(a.capacity, 16);
    EXPECT_EQ(a.Count(), 0);
  }
  {
    Array<String> a(4, 1);
    filled(a, 4);
    a.Resize(0, true);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.Data(), nullptr);
    a.Add(String("again"));
    EXPECT_EQ(a.capacity, 1);
    EXPECT_EQ(a.Count(), 1);
  }
}

TEST(ArrayTest, AtClamps) {
  Array<String> a(1, 1);
  a.Add(String("first"));
  a.Add(String("middle"));
  a.Add(String("last"));
  EXPECT_STREQ(a.At(-1).data, "first");
  EXPECT_STREQ(a.At(1).data, "middle");
  EXPECT_STREQ(a.At(3).data, "last");
  EXPECT_STREQ(a.At(8).data, "last");
}

TEST(ArrayTest, ReservedChangesNothing) {
  Array<String> a(4, 1);
  a.Add(String("x"));
  a.Reserved(7, -7);
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(a.capacity, 4);
  EXPECT_STREQ(a.At(0).data, "x");
}

TEST(ArrayTest, AddStoresACopy) {
  Array<String> a(1, 1);
  String s("abc");
  a.Add(s);
  s.ReplaceChar('a', 'z');
  EXPECT_STREQ(a.At(0).data, "abc");
}

TEST(ArrayTest, AddingOwnElementWhileGrowing) {
  Array<String> a(1, 1);
  a.Add(String("self"));
  a.Add(a.At(0));  // the old block goes away during this Add
  EXPECT_EQ(Elements(a), (std::vector<std::string>{"self", "self"}));
}

TEST(ArrayTest, ReleasesEverything) {
  FakeEnv env;
  {
    Array<String> a(1, 1);
    for (int i = 0; i < 40; ++i) a.Add(String("element"));
    a.Resize(5, true);
  }
  EXPECT_EQ(env.live_heap_bytes, 0u);
}

TEST(ArrayOutOfMemoryTest, FullArrayThatCannotGrowStoresNothing) {
  FakeEnv env;
  Array<void*> a(2, 1);
  int x, y, z;
  a.Add(&x);
  a.Add(&y);
  env.fail_malloc_at = 1;
  void*& slot = a.Add(&z);
  EXPECT_FALSE(a.Valid());
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a.capacity, 2);
  EXPECT_EQ(a.At(0), &x);
  EXPECT_EQ(a.At(1), &y) << "the last element is not overwritten";
  EXPECT_TRUE(&slot != &a.items[0] && &slot != &a.items[1]);
  a.Add(&z);  // memory again, but an invalid array stays as it is
  EXPECT_EQ(a.Count(), 2);
  EXPECT_FALSE(a.Valid());
}

TEST(ArrayOutOfMemoryTest, NoBlockAtConstruction) {
  FakeEnv env;
  env.fail_malloc_at = 1;
  Array<void*> a(4, 1);
  EXPECT_FALSE(a.Valid());
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.Data(), nullptr);
  Array<String> b(1, 1);
  EXPECT_TRUE(b.Valid());
}

// Array<String> allocates a block, a text per slot and a copy per element:
// whichever fails, the array says so, keeps whole elements only, and leaks
// nothing.
TEST(ArrayOutOfMemoryTest, StringArrayEachAllocationFailing) {
  FakeEnv env;
  const std::vector<std::string> texts = {"a", "bb", "ccc", "dddd", "eeeee"};
  int made = ForEachFailingAllocation(env, [&](int k) {
    std::vector<String*> sources;
    for (const std::string& t : texts) sources.push_back(new String(t.c_str()));
    env.fail_malloc_at = k;
    {
      Array<String> a(1, 1);
      for (String* s : sources) a.Add(*s);
      bool failed = Disarm(env);
      EXPECT_EQ(a.Valid(), !failed) << k;
      std::vector<std::string> got = Elements(a);
      ASSERT_LE(got.size(), texts.size());
      EXPECT_TRUE(std::equal(got.begin(), got.end(), texts.begin()))
          << "the elements are a prefix of those added, failing " << k;
      if (failed) {
        EXPECT_LT(got.size(), texts.size());
      }
      for (int32_t i = 0; i < a.Count(); ++i) EXPECT_TRUE(a.At(i).Valid());
      if (!failed) {
        EXPECT_EQ(got, texts);
      }
    }
    for (String* s : sources) delete s;
  });
  EXPECT_GT(made, 5);
}

TEST(ArrayOutOfMemoryTest, FailedResizeKeepsTheOldStorage) {
  FakeEnv env;
  for (int k = 1; k <= 4; ++k) {
    Array<String> a(2, 1);
    a.Add(String("x"));
    a.Add(String("y"));
    String* old_items = a.items;
    env.fail_malloc_at = k;  // the block, its two texts, the first copy
    a.Resize(3, true);
    EXPECT_FALSE(a.Valid()) << k;
    EXPECT_EQ(a.items, old_items);
    EXPECT_EQ(a.capacity, 2);
    EXPECT_EQ(Elements(a), (std::vector<std::string>{"x", "y"}));
    a.Resize(5, true);  // an invalid array does not grow again
    EXPECT_EQ(a.capacity, 2);
    a.Resize(0, true);  // but it still empties
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.Data(), nullptr);
  }
  EXPECT_EQ(env.live_heap_bytes, 0u);
}

TEST(ArrayOutOfMemoryTest, GrowthStepPastTheLargestCapacity) {
  FakeEnv env;
  Array<void*> a(1, INT32_MAX);
  a.Add(nullptr);
  void*& slot = a.Add(&env);  // 1 + 2^31 - 1 slots cannot be counted
  EXPECT_FALSE(a.Valid());
  EXPECT_EQ(a.Count(), 1);
  EXPECT_NE(&slot, &a.items[0]);
  EXPECT_EQ(env.malloc_calls, 1) << "no block was asked for";
}

}  // namespace
}  // namespace zivra
