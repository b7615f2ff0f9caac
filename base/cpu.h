// The vector instructions that this processor and its operating system
// run, for code that has a vector form and a scalar one.
#ifndef ZIVRA_BASE_CPU_H_
#define ZIVRA_BASE_CPU_H_

namespace zivra {

// In order of width: a kind also runs every kind before it.
enum VectorKind { kNoVector, kSse2, kAvx2 };

// Learnt from cpuid (and xgetbv for the AVX registers) on the first call.
VectorKind BestVectorKind();

}  // namespace zivra

#endif  // ZIVRA_BASE_CPU_H_
