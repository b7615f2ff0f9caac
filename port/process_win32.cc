// What the tool asks of its process on Windows: binary standard streams, so
// that bytes pass as they are, and the UTF-16 command line. Kept out of the
// DLL, which has neither to use.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>
#include <shellapi.h>

#include "port/env.h"

namespace zivra {

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

bool StandardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }
bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

int ProgramCodePage() { return static_cast<int>(::GetACP()); }

bool CodePageAvailable(int code_page) {
  return code_page > 0 && ::IsValidCodePage(static_cast<UINT>(code_page));
}

bool WideArguments(WChar*** arguments, int* count) {
  *count = 0;
  *arguments = ::CommandLineToArgvW(::GetCommandLineW(), count);
  return *arguments != nullptr;
}

void FreeWideArguments(WChar** arguments) {
  if (arguments != nullptr) ::LocalFree(arguments);
}

}  // namespace zivra
