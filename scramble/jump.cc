#include "scramble/jump.h"

#include "port/cpu.h"

namespace zivra {

namespace {

// Integers below 2^160 as five 32-bit limbs, least significant first: the
// products that a jump needs fit 32x32->64-bit multiplies, which every
// target has, the 32-bit one included.
struct Residue {
  uint32_t limb[5];
};

// m's limbs are 0xFFFFFFFF, a1 - 1, a2, a3, a4, and those of
// m' = (m + 1) / b = a4*b^3 + a3*b^2 + a2*b + a1, which is also b^-1 mod m,
// are a1 .. a4. Since m = -1 mod b, Montgomery's factor -m^-1 mod b is 1.
// The limbs stand in the code as immediates rather than in tables: the
// 32-bit DLL then needs no relocations for them, and no copy of a table
// goes through the stack.

// a * b + c + *carry, whose high half goes to *carry: it fits 32 bits, so
// a carry keeps to one register even on the 32-bit target.
inline uint32_t MulAdd(uint32_t a, uint32_t b, uint32_t c, uint32_t* carry) {
  uint64_t p = uint64_t{a} * b + c + *carry;
  *carry = static_cast<uint32_t>(p >> 32);
  return static_cast<uint32_t>(p);
}

// Subtracts m from z if z is at least m; returns whether it did. Adding
// 2^160 - m, m's limbs inverted plus one, carries out of the top limb
// exactly when z >= m.
bool ReduceOnce(Residue* z) {
  uint32_t carry = 1;
  Residue d;
  d.limb[0] = MulAdd(z->limb[0], 1, 0, &carry);
  d.limb[1] = MulAdd(z->limb[1], 1, ~(kMotherA1 - 1), &carry);
  d.limb[2] = MulAdd(z->limb[2], 1, ~kMotherA2, &carry);
  d.limb[3] = MulAdd(z->limb[3], 1, ~kMotherA3, &carry);
  d.limb[4] = MulAdd(z->limb[4], 1, ~kMotherA4, &carry);
  if (carry == 0) return false;
  *z = d;
  return true;
}

// t = (t + q*m) / b for the six-limb t = t[0..4] + top * b^5 and
// q = t mod b, which is floor(t / b) + q*m': one Montgomery reduction by a
// limb, and for t < m exactly the generator's step, t * b^-1 mod m. The
// result, below t / b + m, fits t's five limbs.
void ReduceLimb(uint32_t t[5], uint32_t top) {
  uint32_t q = t[0], carry = 0;
  t[0] = MulAdd(q, kMotherA1, t[1], &carry);
  t[1] = MulAdd(q, kMotherA2, t[2], &carry);
  t[2] = MulAdd(q, kMotherA3, t[3], &carry);
  t[3] = MulAdd(q, kMotherA4, t[4], &carry);
  t[4] = top + carry;
}

// The generator's step on Z: z * b^-1 mod m for z < m, and exact for the
// two Z at and above m that a stepped state can have (see JumpAhead).
void Step(Residue* z) { ReduceLimb(z->limb, 0); }

// x * y * b^-5 mod m, for x, y < m (Montgomery's product, operand scanning).
// Each round keeps the partial result below 2m < 2^160.
Residue MultiplyMod(const Residue& x, const Residue& y) {
  Residue t = {{0, 0, 0, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    uint32_t carry = 0;
    // Unrolled where registers are few, or the compiler keeps the carry
    // and the row's factor on the stack.
#if ZIVRA_FEW_REGISTERS
#pragma GCC unroll 5
#endif
    for (int j = 0; j < 5; ++j) {
      t.limb[j] = MulAdd(x.limb[j], y.limb[i], t.limb[j], &carry);
    }
    ReduceLimb(t.limb, carry);
  }
  ReduceOnce(&t);
  return t;
}

// b^-e in Montgomery's form, b^-e * b^5 mod m, for e >= 1, so that
// MultiplyMod(z, InversePower(e)) = z * b^-e mod m. The form of b^-1 is
// b^4; squaring in the form is MultiplyMod, and one more factor b^-1 is
// a Step.
Residue InversePower(uint64_t e) {
  int top = 63;
  while (((e >> top) & 1) == 0) --top;
  Residue acc = {{0, 0, 0, 0, 1}};
  for (int bit = top - 1; bit >= 0; --bit) {
    acc = MultiplyMod(acc, acc);
    if ((e >> bit) & 1) Step(&acc);
  }
  return acc;
}

Residue ResidueOf(const MotherRandom& r) {
  // Column j holds the multiples of b^j, a_(i+1) * x_(i-j) for i from j
  // to 3; with the carry from the column below it stays below 2^64.
  static const uint32_t a[4] = {kMotherA1, kMotherA2, kMotherA3, kMotherA4};
  const uint32_t x[4] = {r.x0, r.x1, r.x2, r.x3};
  Residue z;
  uint64_t acc = r.carry;
  for (int j = 0; j < 4; ++j) {
    for (int i = j; i < 4; ++i) acc += uint64_t{a[i]} * x[i - j];
    z.limb[j] = static_cast<uint32_t>(acc);
    acc >>= 32;
  }
  z.limb[4] = static_cast<uint32_t>(acc);
  return z;
}

// Moves r on by n <= 4 outputs, z being r's Z: the outputs are z mod b
// along z's steps, and the carry is what the last Z's lowest limb holds
// beyond the products. Out of line, since both jumps end with it.
__attribute__((noinline)) void Advance(Residue z, int n, MotherRandom* r) {
  for (int i = 0; i < n; ++i) {
    r->x3 = r->x2;
    r->x2 = r->x1;
    r->x1 = r->x0;
    r->x0 = z.limb[0];
    Step(&z);
  }
  r->carry = z.limb[0] - (kMotherA1 * r->x0 + kMotherA2 * r->x1 +
                          kMotherA3 * r->x2 + kMotherA4 * r->x3);
}

}  // namespace

void JumpAhead(MotherRandom* random, uint64_t steps) {
  if (steps <= 4) {
    Advance(ResidueOf(*random), static_cast<int>(steps), random);
  } else {
    JumpStrided(*random, steps, random, 1);
  }
}

void JumpStrided(const MotherRandom& first, uint64_t stride,
                 MotherRandom* states, int count) {
  // A state that has stepped once has Z <= m + 1. Z = m is the state that
  // is its own successor (every output 0xFFFFFFFF), which no jump moves.
  // Z = m + 1 gives 0 next, not 1 mod b, but its successors are those of
  // Z = 1: reduced, it serves a jump past its first output.
  Residue z = ResidueOf(first);
  if (ReduceOnce(&z) &&
      (z.limb[0] | z.limb[1] | z.limb[2] | z.limb[3] | z.limb[4]) == 0) {
    for (int k = 0; k < count; ++k) states[k] = first;
    return;
  }
  // w runs through the Z four steps before each state, from which Advance
  // takes the state's outputs; the factor from one to the next, b^-stride,
  // is the first power four Steps on.
  Residue factor = InversePower(stride - 4);
  Residue w = MultiplyMod(z, factor);
  for (int i = 0; i < 4; ++i) Step(&factor);
  for (int k = 0; k < count; ++k) {
    Advance(w, 4, &states[k]);
    if (k + 1 < count) w = MultiplyMod(w, factor);
  }
}

}  // namespace zivra
