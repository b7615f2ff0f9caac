// The tool's standard streams on Windows: binary, so that bytes pass as
// they are. Kept out of the DLL, which has no standard streams to use.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "port/env.h"
#include "port/terminal.h"

namespace zivra {

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

bool StandardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }
bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace zivra
