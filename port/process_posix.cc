// What the tool asks of its process on POSIX: streams carry bytes as they
// are already, and argv is the command line's text.
#include <iconv.h>
#include <stdio.h>
#include <unistd.h>

#include "port/env.h"

namespace zivra {

void UseBinaryStandardStreams() {}

bool StandardOutputIsTerminal() { return isatty(1) != 0; }
bool StandardErrorIsTerminal() { return isatty(2) != 0; }

int ProgramCodePage() { return 0; }

bool CodePageAvailable(int code_page) {
  char name[16];
  snprintf(name, sizeof name, "CP%d", code_page);
  iconv_t cd = iconv_open(name, "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

bool WideArguments(WChar*** arguments, int* count) {
  *arguments = nullptr;
  *count = 0;
  return true;
}

void FreeWideArguments(WChar**) {}

}  // namespace zivra
