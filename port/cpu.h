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

// In order of width: a kind also runs every kind before it. None is 0, the
// value of g_bestVectorKind until the first call.
enum VectorKind { kNoVector = 1, kSse2, kAvx2 };

// Learnt from cpuid (and xgetbv for the AVX registers) on the first call.
ZIVRA_VISIBLE VectorKind BestVectorKind();

// BestVectorKind's answer, 0 until its first call finds it: zero, so that
// the DLL keeps no initialized writable data. Tests set a narrower kind to
// run the code of a processor without the wider ones.
extern int g_bestVectorKind;

}  // namespace zivra

#endif  // ZIVRA_PORT_CPU_H_
