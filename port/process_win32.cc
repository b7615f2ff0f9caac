// What the tool asks of its process on Windows: binary standard streams, so
// that bytes pass as they are, file names in UTF-8, the UTF-16 command line
// and the system's words for an error. Kept out of the DLL, which has none
// of them to use.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>
#include <shellapi.h>

#include "port/env.h"
#include "port/file_path.h"
#include "port/forwarding_env.h"
#include "port/process.h"
#include "port/wide_path_win32.h"

namespace zivra {
namespace {

// The platform's Env with path texts in UTF-8: the tool's arguments come
// from the UTF-16 command line, and a customer's file may be named in a
// script the ANSI code page lacks.
class Utf8NamesEnv : public ForwardingEnv {
 public:
  // No byte of a UTF-8 character's several is ASCII: none hides a
  // separator.
  bool IsLeadByte(unsigned char) override { return false; }

  bool Resolve(const char* text, FilePath* path) override {
    return ResolveInCodePage(text, CP_UTF8, path);
  }

  int32_t NameLength(const char* name, int32_t length) override {
    return WideUnits(name, length, CP_UTF8);
  }
};

}  // namespace

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

// Made once, it stays g_env until the process ends.
void UseUtf8FileNames() { static Utf8NamesEnv env; }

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

bool SystemMessage(uint32_t code, char* out, size_t capacity) {
  if (capacity == 0) return false;
  WCHAR wide[512];
  DWORD units = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code, 0,
      wide, sizeof wide / sizeof wide[0], NULL);
  int bytes = units == 0 ? 0
                         : ::WideCharToMultiByte(
                               CP_UTF8, 0, wide, static_cast<int>(units), out,
                               static_cast<int>(capacity) - 1, NULL, NULL);
  if (bytes <= 0) {
    out[0] = '\0';
    return false;
  }
  // Its line ends and full stop go: the message stands inside a sentence.
  while (bytes > 0 && (out[bytes - 1] == '\r' || out[bytes - 1] == '\n' ||
                       out[bytes - 1] == ' ' || out[bytes - 1] == '.')) {
    --bytes;
  }
  out[bytes] = '\0';
  return true;
}

}  // namespace zivra
