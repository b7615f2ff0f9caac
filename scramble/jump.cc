#include "scramble/jump.h"

namespace zivra {

namespace {

const uint32_t kA1 = kMotherA1, kA2 = kMotherA2, kA3 = kMotherA3, kA4 = kMotherA4;

// Integers below 2^160 as five 32-bit limbs, least significant first: the
// products that a jump needs fit 32x32->64-bit multiplies, which every
// target has, the 32-bit one included.
struct Residue {
  uint32_t limb[5];
};

// m's limbs, and those of m' = (m + 1) / b = a4*b^3 + a3*b^2 + a2*b + a1,
// which is also b^-1 mod m. Since m = -1 mod b, Montgomery's factor
// -m^-1 mod b is 1. Local copies rather than tables: the 32-bit DLL then
// needs no relocations for them.
#define ZIVRA_MODULUS_LIMBS {0xFFFFFFFFu, kA1 - 1, kA2, kA3, kA4}
#define ZIVRA_INVERSE_BASE_LIMBS {kA1, kA2, kA3, kA4}

// Subtracts m from z if z is at least m; returns whether it did.
bool ReduceOnce(Residue* z) {
  const uint32_t m[5] = ZIVRA_MODULUS_LIMBS;
  Residue d;
  uint64_t borrow = 0;
  for (int i = 0; i < 5; ++i) {
    uint64_t limb = uint64_t{z->limb[i]} - m[i] - borrow;
    d.limb[i] = static_cast<uint32_t>(limb);
    borrow = (limb >> 32) & 1;
  }
  if (borrow != 0) return false;
  *z = d;
  return true;
}

// t = (t + q*m) / b with q = t mod b, which is floor(t / b) + q*m': one
// Montgomery reduction by a limb, and for t < m exactly the generator's
// step, t * b^-1 mod m. t has six limbs; the result, below t / b + m, five.
void ReduceLimb(uint32_t t[6]) {
  uint64_t q = t[0];
  uint64_t acc = q * kA1 + t[1];
  t[0] = static_cast<uint32_t>(acc);
  acc = (acc >> 32) + q * kA2 + t[2];
  t[1] = static_cast<uint32_t>(acc);
  acc = (acc >> 32) + q * kA3 + t[3];
  t[2] = static_cast<uint32_t>(acc);
  acc = (acc >> 32) + q * kA4 + t[4];
  t[3] = static_cast<uint32_t>(acc);
  acc = (acc >> 32) + t[5];
  t[4] = static_cast<uint32_t>(acc);
  t[5] = 0;
}

// The generator's step on Z: z * b^-1 mod m for z < m, and exact for the
// two Z at and above m that a stepped state can have (see JumpAhead).
void Step(Residue* z) {
  uint32_t t[6] = {z->limb[0], z->limb[1], z->limb[2], z->limb[3], z->limb[4], 0};
  ReduceLimb(t);
  for (int i = 0; i < 5; ++i) z->limb[i] = t[i];
}

// x * y * b^-5 mod m, for x, y < m (Montgomery's product, operand scanning).
// Each round keeps the partial result below 2m < 2^160.
Residue MultiplyMod(const Residue& x, const Residue& y) {
  uint32_t t[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    uint64_t acc = 0;
    for (int j = 0; j < 5; ++j) {
      acc += uint64_t{x.limb[j]} * y.limb[i] + t[j];
      t[j] = static_cast<uint32_t>(acc);
      acc >>= 32;
    }
    t[5] = static_cast<uint32_t>(acc);
    ReduceLimb(t);
  }
  Residue r = {{t[0], t[1], t[2], t[3], t[4]}};
  ReduceOnce(&r);
  return r;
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
  const uint32_t a[4] = ZIVRA_INVERSE_BASE_LIMBS;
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
  r->carry = z.limb[0] - (kA1 * r->x0 + kA2 * r->x1 + kA3 * r->x2 + kA4 * r->x3);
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
  if (ReduceOnce(&z) && (z.limb[0] | z.limb[1] | z.limb[2] | z.limb[3] | z.limb[4]) == 0) {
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
