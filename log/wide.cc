#include "log/wide.h"

#include <stdarg.h>
#include <string.h>

#include "port/env.h"

namespace zivra {

namespace {

WChar* NewUnits(int32_t n) {
  return static_cast<WChar*>(
      g_env->Malloc(sizeof(WChar) * (static_cast<size_t>(n) + 1)));
}

}  // namespace

WideString::WideString() : length(0), data(NewUnits(0)) {
  if (data != nullptr) data[0] = 0;
}

WideString::~WideString() { g_env->Free(data); }

bool WideString::Reset(int32_t n) {
  WChar* units = n >= 0 ? NewUnits(n) : nullptr;
  g_env->Free(data);
  if (units == nullptr) {
    data = nullptr;
    length = 0;
    return false;
  }
  data = units;
  length = n;
  data[n] = 0;
  return true;
}

bool NarrowToWide(WideString& out, const char* text) {
  int32_t n = static_cast<int32_t>(strlen(text));
  if (!out.Reset(n)) return false;
  bool lossless = true;
  for (int32_t i = 0; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    switch (b) {
      case 0xC4:
      case 0xD6:
      case 0xDC:
      case 0xDF:
      case 0xE4:
      case 0xF6:
      case 0xFC:
        out.data[i] = b;
        break;
      default:
        if (b < 0x80) {
          out.data[i] = b;
        } else {
          out.data[i] = '?';
          lossless = false;
        }
    }
  }
  return lossless;
}

WChar* FormatWide(const WChar* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatWideLength(format, args);
  va_end(args);
  if (n < 0) return nullptr;
  WChar* text = NewUnits(n);
  if (text == nullptr) return nullptr;
  text[0] = 0;
  va_start(args, format);
  FormatWideInto(text, static_cast<size_t>(n) + 1, format, args);
  va_end(args);
  return text;
}

}  // namespace zivra
