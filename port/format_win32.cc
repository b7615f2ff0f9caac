// Formatting through msvcrt's own printf family, which costs the DLL nothing.
#include "port/format.h"

#include <stdio.h>
#include <wchar.h>

namespace zivra {

int FormatLength(const char* format, va_list args) {
  return _vscprintf(format, args);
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
