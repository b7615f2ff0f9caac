// The processor: the vector instructions that it and its operating system
// run, for code that has a vector form and a scalar one, and what its
// target offers a kernel (registers, stack alignment).
#ifndef ZIVRA_PORT_CPU_H_
#define ZIVRA_PORT_CPU_H_

#include "port/visible.h"

#if defined(__i386__) || defined(__x86_64__)
#define ZIVRA_X86 1
#endif

// The 32-bit x86 target: eight general and eight vector registers, where a
// kernel's state spills sooner than on x86-64's sixteen.
#if defined(__i386__)
#define ZIVRA_FEW_REGISTERS 1
#endif

// The 32-bit Windows ABI promises a 4-byte aligned stack only; a vector
// kernel marked with this realigns its own frame, whatever the caller left.
#if defined(__i386__)
#define ZIVRA_REALIGN __attribute__((force_align_arg_pointer))
#else
#define ZIVRA_REALIGN
#endif

namespace zivra {

// The one list of what code may choose between, in order of width: a kind
// also runs every kind before it. kAvx512 is AVX-512 F and BW; kIfma adds
// IFMA and VBMI. None is 0, the value of g_bestVectorKind until the first
// call. Code with fewer forms takes the widest it has at or below the
// kind (see NarrowestOf).
enum VectorKind { kNoVector = 1, kSse2, kAvx2, kAvx512, kIfma };

// One past the widest kind, for tables indexed by kind.
const int kVectorKinds = kIfma + 1;

// The kind that code, by now, runs: the machine's (MachineVectorKind), or
// the narrower one forced by ForceVectorKind or a test.
ZIVRA_VISIBLE VectorKind BestVectorKind();

// What this processor and its operating system run, learnt from cpuid (and
// xgetbv for the AVX and AVX-512 registers) once, on the first call.
VectorKind MachineVectorKind();

// Makes code run kind, no wider, from now on: false, and nothing changed,
// when the machine lacks it.
bool ForceVectorKind(VectorKind kind);

// The narrower of two kinds: what code whose widest form is widest runs.
constexpr VectorKind NarrowestOf(VectorKind kind, VectorKind widest) {
  return kind < widest ? kind : widest;
}

// BestVectorKind's answer, 0 until its first call finds it: zero, so that
// the DLL keeps no initialized writable data. Tests set a narrower kind to
// run the code of a processor without the wider ones.
extern int g_bestVectorKind;

}  // namespace zivra

#endif  // ZIVRA_PORT_CPU_H_
