// The loop of the SSE2 and AVX2 kernels, over the vector operations of an
// instruction set (Isa): keys in lanes of 64 bits, in the 96-bit layout of
// key_search_fixed.h. Only the test of a vector of outputs, Isa::Passing,
// differs between them.
//
// Included by each kernel's file after its pragma of target, so that the
// loop is compiled for that file's instructions there, and nowhere else.
#ifndef ZIVRA_SCRAMBLE_KEY_SEARCH_DRIVER_H_
#define ZIVRA_SCRAMBLE_KEY_SEARCH_DRIVER_H_

#include <stdint.h>

#include <vector>

#include "scramble/key_search.h"
#include "scramble/key_search_fixed.h"

namespace zivra {

// One output's constants and the filter's words, in every lane.
template <class Isa>
struct FixedOutput {
  using Vector = typename Isa::Vector;
  Vector g_high[5], g_middle[5], g_low[5];
  Vector scrambled, known, known_mask, past_mask;
};

template <class Isa>
void SearchFixed96(const KeyFilter& filter, uint32_t first, uint32_t count,
                   std::vector<uint32_t>* keys) {
  using Vector = typename Isa::Vector;
  const int kLanes = Isa::kLanes;
  FixedOutput<Isa> outputs[4];
  int n = filter.outputs();
  for (int k = 0; k < n; ++k) {
    FixedOutput<Isa>& o = outputs[k];
    for (int i = 0; i < 5; ++i) {
      o.g_high[i] = Isa::Set1(kG96[k][i][0]);
      o.g_middle[i] = Isa::Set1(kG96[k][i][1]);
      o.g_low[i] = Isa::Set1(kG96[k][i][2]);
    }
    // The lane's high half is past the output: always fine.
    uint64_t high = uint64_t{0xFFFFFFFF} << 32;
    o.scrambled = Isa::Set1(filter.scrambled_word(k));
    o.known = Isa::Set1(filter.known_word(k));
    o.known_mask = Isa::Set1(filter.known_mask(k));
    o.past_mask = Isa::Set1(high | filter.past_mask(k));
  }
  Vector top = Isa::SetBytes(filter.ascii() ? 0x7E - 0x20 : 0xFF - 0x20);
  Vector words[5], step[5];
  uint64_t lane[5][kLanes];
  SeedLanes<kLanes>(first, lane);
  for (int i = 0; i < 5; ++i) {
    words[i] = Isa::FromLanes(lane[i]);
    step[i] = Isa::Set1(static_cast<uint32_t>(WordStep(i) * kLanes));
  }
  // Four vectors of keys at a time: each output's products form chains of
  // dependent adds, and four side by side keep the multipliers busy.
  const int kUnroll = 4;
  Vector vectors[kUnroll][5];
  for (int i = 0; i < 5; ++i) {
    vectors[0][i] = words[i];
    for (int u = 1; u < kUnroll; ++u)
      vectors[u][i] = Isa::Add32(vectors[u - 1][i], step[i]);
    step[i] = Isa::Shift32(step[i], 2);  // kUnroll vectors on
  }
  for (uint32_t done = 0; done < count; done += kLanes * kUnroll) {
    int passing[kUnroll];
    for (int u = 0; u < kUnroll; ++u)
      passing[u] = Isa::Passing(outputs[0], vectors[u], top);
    for (int u = 0; u < kUnroll; ++u) {
      for (int k = 1; k < n && passing[u] != 0; ++k) {
        passing[u] &= Isa::Passing(outputs[k], vectors[u], top);
      }
      while (passing[u] != 0) {
        int j = __builtin_ctz(static_cast<unsigned>(passing[u]));
        passing[u] &= passing[u] - 1;
        uint32_t key = first + done + static_cast<uint32_t>(u * kLanes + j);
        if (filter.Accepts(key)) keys->push_back(key);
      }
      // 32-bit adds keep each word's high half zero.
      for (int i = 0; i < 5; ++i)
        vectors[u][i] = Isa::Add32(vectors[u][i], step[i]);
    }
  }
}

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_KEY_SEARCH_DRIVER_H_
