#include "scramble/mother_random.h"

namespace zivra {

void MotherRandom::Init(uint32_t seed) {
  uint32_t s = seed;
  uint64_t* fields[] = {&x0, &x1, &x2, &x3, &carry};
  for (uint64_t* field : fields) {
    s = s * 29943829u - 1u;
    *field = s;
  }
  for (int i = 0; i < 19; ++i) Next();
}

}  // namespace zivra
