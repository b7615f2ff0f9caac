#include "scramble/keystream.h"

#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "fuzz/keystream_reference.h"
#include "gtest/gtest.h"
#include "port/cpu.h"
#include "scramble/jump.h"
#include "scramble/lanes.h"
#include "scramble/mother_random.h"

namespace zivra {
namespace {

// The keystream by its definition, from random's state on.
std::vector<unsigned char> Serial(const MotherRandom& random, size_t count) {
  const std::string bytes =
      reference::Keystream(reference::Mother(random.x0, random.x1, random.x2,
                                             random.x3, random.carry),
                           count);
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The first byte where two buffers differ, or -1.
int64_t FirstDifference(const std::vector<unsigned char>& a,
                        const std::vector<unsigned char>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return static_cast<int64_t>(i);
  }
  return -1;
}

std::string Name(VectorKind kind) {
  return kind == kAvx2 ? "avx2" : kind == kSse2 ? "sse2" : "serial";
}

class XorKeystreamTest : public ::testing::TestWithParam<VectorKind> {
 protected:
  void SetUp() override {
    if (GetParam() > BestLaneKind()) GTEST_SKIP() << "this processor lacks it";
  }

  // Scrambles count zero bytes from random's state, which gives the
  // keystream itself, in place and from a copy into a buffer of other
  // bytes, and checks it and the state left after it.
  void Check(const MotherRandom& start, size_t count) {
    const std::vector<unsigned char> want = Serial(start, count);
    MotherRandom after = start;
    JumpAhead(&after, (count + 3) / 4);
    for (bool copy : {false, true}) {
      std::vector<unsigned char> zeros(count, 0), to(count, 0xa5);
      unsigned char* out = copy ? to.data() : zeros.data();
      MotherRandom random = start;
      XorKeystream(&random, zeros.data(), out, static_cast<int32_t>(count),
                   GetParam());
      EXPECT_EQ(FirstDifference(copy ? to : zeros, want), -1)
          << Name(GetParam()) << ", " << count << " bytes, copy " << copy;
      if (copy) {
        EXPECT_EQ(FirstDifference(zeros, std::vector<unsigned char>(count, 0)),
                  -1)
            << "the source changed";
      }
      EXPECT_TRUE(random.x0 == after.x0 && random.x1 == after.x1 &&
                  random.x2 == after.x2 && random.x3 == after.x3 &&
                  random.carry == after.carry)
          << "state after " << count << " bytes";
    }
  }
};

TEST_P(XorKeystreamTest, LengthsAroundTheLaneThreshold) {
  // Every remainder the lanes leave to the serial rest, on either side of
  // the threshold.
  int lanes = LaneCount(GetParam());
  int32_t span = 16 * (lanes > 0 ? lanes : 1) + 4;
  MotherRandom start(5381);
  for (int32_t count = kLaneThreshold - span; count <= kLaneThreshold + span;
       ++count) {
    Check(start, static_cast<size_t>(count));
  }
}

TEST_P(XorKeystreamTest, LongBuffersFromFarStates) {
  std::mt19937_64 draw(7);
  for (size_t count : {size_t{1} << 20, size_t{3000001}, size_t{777777}}) {
    MotherRandom start(static_cast<uint32_t>(draw()));
    JumpAhead(&start, draw() >> 20);
    Check(start, count);
  }
}

TEST_P(XorKeystreamTest, PlainBytesStay) {
  // The keystream is XORed in, not stored: the same call on the result
  // gives the plain bytes back.
  std::vector<unsigned char> plain(100003);
  for (size_t i = 0; i < plain.size(); ++i)
    plain[i] = static_cast<unsigned char>(i * 7 + 1);
  std::vector<unsigned char> bytes = plain;
  MotherRandom first(99), second(99);
  XorKeystream(&first, bytes.data(), bytes.data(),
               static_cast<int32_t>(bytes.size()), GetParam());
  EXPECT_NE(FirstDifference(bytes, plain), -1);
  XorKeystream(&second, bytes.data(), bytes.data(),
               static_cast<int32_t>(bytes.size()), GetParam());
  EXPECT_EQ(FirstDifference(bytes, plain), -1);
}

#if defined(__i386__)
// A 32-bit Windows caller, an installer built by another compiler, may enter
// the DLL with the stack aligned to 4 bytes only; the kernels realign their
// own frames. f(arg) runs here with the stack Skew bytes off a multiple of
// 16 at the call.
template <int Skew>
void CallWithSkewedStack(void (*f)(void*), void* arg) {
  __asm__ volatile(
      "mov %%esp, %%esi\n\t"
      "and $-16, %%esp\n\t"
      "sub %[skew], %%esp\n\t"
      "push %%edi\n\t"
      "call *%%ebx\n\t"
      "mov %%esi, %%esp"
      :
      : "b"(f), "D"(arg), [skew] "i"(Skew == 0 ? 12 : Skew - 4)
      : "eax", "ecx", "edx", "esi", "memory", "cc");
}

struct SkewedRun {
  VectorKind kind;
  std::vector<unsigned char> bytes;
};

void RunSkewed(void* arg) {
  SkewedRun* run = static_cast<SkewedRun*>(arg);
  MotherRandom random(5381);
  XorKeystream(&random, run->bytes.data(), run->bytes.data(),
               static_cast<int32_t>(run->bytes.size()), run->kind);
}

TEST_P(XorKeystreamTest, AnyStackAlignmentOfTheCaller) {
  void (*calls[])(void (*)(void*), void*) = {
      CallWithSkewedStack<0>, CallWithSkewedStack<4>, CallWithSkewedStack<8>,
      CallWithSkewedStack<12>};
  std::vector<unsigned char> want = Serial(MotherRandom(5381), 100000);
  for (int skew = 0; skew < 4; ++skew) {
    SkewedRun run = {GetParam(), std::vector<unsigned char>(want.size(), 0)};
    calls[skew](RunSkewed, &run);
    EXPECT_EQ(FirstDifference(run.bytes, want), -1)
        << "stack off by " << 4 * skew;
  }
}
#endif

#if ZIVRA_X86
// port/cpu's one reading of cpuid and xgetbv, which every kind of code
// chooses from, against the run-time library's own.
TEST(BestVectorKindTest, AgreesWithTheCompilersOwnCheck) {
  __builtin_cpu_init();
  bool avx512 =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  VectorKind want = avx512 && __builtin_cpu_supports("avx512ifma") &&
                            __builtin_cpu_supports("avx512vbmi")
                        ? kIfma
                    : avx512                         ? kAvx512
                    : __builtin_cpu_supports("avx2") ? kAvx2
                    : __builtin_cpu_supports("sse2") ? kSse2
                                                     : kNoVector;
  EXPECT_EQ(MachineVectorKind(), want);
  EXPECT_EQ(Name(BestLaneKind()), Name(NarrowestOf(want, kAvx2)));
}

// A forced kind narrows what every caller picks, and a kind the machine
// lacks is refused and changes nothing.
TEST(BestVectorKindTest, ForcedKindsNarrowTheLanes) {
  const int best = MachineVectorKind();
  for (int kind = kNoVector; kind < kVectorKinds; ++kind) {
    bool has = kind <= best;
    EXPECT_EQ(ForceVectorKind(static_cast<VectorKind>(kind)), has) << kind;
    EXPECT_EQ(BestVectorKind(), has ? kind : best) << kind;
    EXPECT_EQ(Name(BestLaneKind()), Name(NarrowestOf(BestVectorKind(), kAvx2)))
        << kind;
    ASSERT_TRUE(ForceVectorKind(static_cast<VectorKind>(best)));
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(Kinds, XorKeystreamTest,
                         ::testing::Values(kNoVector, kSse2, kAvx2),
                         [](const ::testing::TestParamInfo<VectorKind>& info) {
                           return Name(info.param);
                         });

}  // namespace
}  // namespace zivra
