#include "base/array.h"

namespace zivra {

void* ArraySlots<void*>::scratch;

}  // namespace zivra
