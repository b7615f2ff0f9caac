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

// m, and m' = (m + 1) / b = a4*b^3 + a3*b^2 + a2*b + a1, which is also b^-1
// mod m. Since m = -1 mod b, Montgomery's factor -m^-1 mod b is 1.
const Residue kModulus = {{0xFFFFFFFFu, kA1 - 1, kA2, kA3, kA4}};
const uint32_t kInverseBase[4] = {kA1, kA2, kA3, kA4};

bool Less(const Residue& x, const Residue& y) {
  for (int i = 4; i >= 0; --i) {
    if (x.limb[i] != y.limb[i]) return x.limb[i] < y.limb[i];
  }
  return false;
}

bool Equal(const Residue& x, const Residue& y) {
  return !Less(x, y) && !Less(y, x);
}

void SubtractModulus(Residue* x) {
  uint64_t borrow = 0;
  for (int i = 0; i < 5; ++i) {
    uint64_t d = uint64_t{x->limb[i]} - kModulus.limb[i] - borrow;
    x->limb[i] = static_cast<uint32_t>(d);
    borrow = (d >> 32) & 1;
  }
}

// t = (t + q*m) / b with q = t mod b, which is floor(t / b) + q*m': one
// Montgomery reduction by a limb, and for t < m exactly the generator's
// step, t * b^-1 mod m. t has six limbs; the result, below t / b + m, five.
void ReduceLimb(uint32_t t[6]) {
  uint32_t q = t[0];
  uint64_t acc = 0;
  for (int i = 0; i < 4; ++i) {
    acc += uint64_t{q} * kInverseBase[i] + t[i + 1];
    t[i] = static_cast<uint32_t>(acc);
    acc >>= 32;
  }
  acc += t[5];
  t[4] = static_cast<uint32_t>(acc);
  t[5] = 0;
}

// z * b^-1 mod m, for z < m.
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
  if (!Less(r, kModulus)) SubtractModulus(&r);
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
  // Column j holds the multiples of b^j; each column sum stays below 2^64.
  uint64_t column[4] = {
      uint64_t{kA1} * r.x0 + uint64_t{kA2} * r.x1 + uint64_t{kA3} * r.x2 +
          uint64_t{kA4} * r.x3 + r.carry,
      uint64_t{kA2} * r.x0 + uint64_t{kA3} * r.x1 + uint64_t{kA4} * r.x2,
      uint64_t{kA3} * r.x0 + uint64_t{kA4} * r.x1,
      uint64_t{kA4} * r.x0,
  };
  Residue z;
  uint64_t acc = 0;
  for (int j = 0; j < 4; ++j) {
    acc += column[j];
    z.limb[j] = static_cast<uint32_t>(acc);
    acc >>= 32;
  }
  z.limb[4] = static_cast<uint32_t>(acc);
  return z;
}

// The state whose Z lies four steps after z: its kept values are the next
// four outputs, oldest first, and its carry is what Z's lowest limb holds
// beyond the products.
void SetStateAfterFour(Residue z, MotherRandom* r) {
  uint32_t x[4];
  for (int i = 3; i >= 0; --i) {
    x[i] = z.limb[0];
    Step(&z);
  }
  r->x0 = x[0];
  r->x1 = x[1];
  r->x2 = x[2];
  r->x3 = x[3];
  r->carry = z.limb[0] - (kA1 * x[0] + kA2 * x[1] + kA3 * x[2] + kA4 * x[3]);
}

}  // namespace

void JumpAhead(MotherRandom* random, uint64_t steps) {
  Residue z = ResidueOf(*random);
  // A state that has stepped once has Z <= m + 1. The state with Z = m is
  // its own successor (every output 0xFFFFFFFF), which no jump moves; the
  // one with m + 1 gives 0 next, not 1 mod b, and steps below m.
  if (!Less(z, kModulus) && steps > 0) {
    if (Equal(z, kModulus)) return;
    random->Next();
    --steps;
    z = ResidueOf(*random);
  }
  if (steps < 4) {
    for (; steps > 0; --steps) random->Next();
    return;
  }
  if (steps > 4) z = MultiplyMod(z, InversePower(steps - 4));
  SetStateAfterFour(z, random);
}

void JumpStrided(const MotherRandom& first, uint64_t stride,
                 MotherRandom* states, int count) {
  if (count <= 0) return;
  Residue z = ResidueOf(first);
  if (stride <= 4 || !Less(z, kModulus)) {
    for (int k = 0; k < count; ++k) {
      states[k] = k == 0 ? first : states[k - 1];
      JumpAhead(&states[k], stride);
    }
    return;
  }
  // w runs through the Z four steps before each state; the factor from one
  // to the next, b^-stride, is the first power four Steps on.
  Residue factor = InversePower(stride - 4);
  Residue w = MultiplyMod(z, factor);
  for (int i = 0; i < 4; ++i) Step(&factor);
  for (int k = 0; k < count; ++k) {
    SetStateAfterFour(w, &states[k]);
    if (k + 1 < count) w = MultiplyMod(w, factor);
  }
}

}  // namespace zivra
