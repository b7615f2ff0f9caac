// What the tool asks of its process on POSIX: streams carry bytes as they
// are already, argv is the command line's text, and strerror words errors.
#include <iconv.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "port/env.h"
#include "port/process.h"

namespace zivra {

void UseBinaryStandardStreams() {}

void UseUtf8FileNames() {}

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

bool SystemMessage(uint32_t code, char* out, size_t capacity) {
  if (capacity == 0) return false;
  char buffer[256];
  // The GNU strerror_r, which may give a text of its own instead.
  const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
  snprintf(out, capacity, "%s", text);
  return true;
}

}  // namespace zivra
