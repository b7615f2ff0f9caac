// Formatting through msvcrt's own printf family, which costs the DLL nothing.
#include "port/format.h"

#include <windows.h>
#include <stdio.h>
#include <wchar.h>

namespace zivra {

int FormatLength(const char* format, va_list args) {
#ifdef __i386__
  // The 32-bit import library links a stand-in of _vscprintf for systems
  // whose msvcrt lacks it, larger than this lookup; every system the
  // plug-in runs on has it, so take msvcrt's own.
  typedef int(__cdecl * Measure)(const char*, va_list);
  HMODULE crt = GetModuleHandleA("msvcrt.dll");
  Measure measure = crt == NULL
                        ? NULL
                        : reinterpret_cast<Measure>(reinterpret_cast<void*>(
                              GetProcAddress(crt, "_vscprintf")));
  return measure == NULL ? -1 : measure(format, args);
#else
  return _vscprintf(format, args);
#endif
}

void FormatInto(char* out, size_t capacity, const char* format, va_list args) {
  if (capacity == 0) return;
  out[0] = '\0';
  _vsnprintf(out, capacity, format, args);
  out[capacity - 1] = '\0';
}

int FormatWideLength(const WChar* format, va_list args) {
  return _vscwprintf(format, args);
}

void FormatWideInto(WChar* out, size_t capacity, const WChar* format,
                    va_list args) {
  if (capacity == 0) return;
  out[0] = L'\0';
  _vsnwprintf(out, capacity, format, args);
  out[capacity - 1] = L'\0';
}

}  // namespace zivra
