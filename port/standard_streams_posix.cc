// POSIX streams carry bytes as they are already.
#include "port/env.h"

namespace zivra {

void UseBinaryStandardStreams() {}

}  // namespace zivra
