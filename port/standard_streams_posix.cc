// POSIX streams carry bytes as they are already.
#include <unistd.h>

#include "port/env.h"
#include "port/terminal.h"

namespace zivra {

void UseBinaryStandardStreams() {}

bool StandardOutputIsTerminal() { return isatty(1) != 0; }
bool StandardErrorIsTerminal() { return isatty(2) != 0; }

}  // namespace zivra
