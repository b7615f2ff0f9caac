// Formatting for the native build. Narrow texts use the C library. Wide texts
// are char16_t here, which the C library cannot format, so a small formatter
// covers the conversions the module's wide formats use: %s (a wide text) and
// %i or %d, with a width and the flag 0, and %%.
#include "port/format.h"

#include <stdint.h>
#include <stdio.h>

namespace zivra {

int FormatLength(const char* format, va_list args) {
  return vsnprintf(nullptr, 0, format, args);
}

void FormatInto(char* out, size_t capacity, const char* format, va_list args) {
  if (capacity == 0) return;
  out[0] = '\0';
  vsnprintf(out, capacity, format, args);
}

namespace {

// Writes into out while there is room and counts every unit either way.
struct WideWriter {
  WChar* out;
  size_t capacity;
  size_t count;

  void Put(WChar unit) {
    if (out != nullptr && count + 1 < capacity) out[count] = unit;
    ++count;
  }
  void Put(const WChar* units, size_t n, int width, WChar pad) {
    for (int i = static_cast<int>(n); i < width; ++i) Put(pad);
    for (size_t i = 0; i < n; ++i) Put(units[i]);
  }
};

int FormatWide(WideWriter* w, const WChar* format, va_list args) {
  for (const WChar* p = format; *p != 0; ++p) {
    if (*p != u'%') {
      w->Put(*p);
      continue;
    }
    ++p;
    bool zero = *p == u'0';
    if (zero) ++p;
    int width = 0;
    while (*p >= u'0' && *p <= u'9') width = width * 10 + (*p++ - u'0');
    switch (*p) {
      case u'%':
        w->Put(u'%');
        break;
      case u's': {
        const WChar* s = va_arg(args, const WChar*);
        static const WChar kNull[] = u"(null)";
        if (s == nullptr) s = kNull;
        size_t n = 0;
        while (s[n] != 0) ++n;
        w->Put(s, n, width, u' ');
        break;
      }
      case u'i':
      case u'd': {
        int32_t value = va_arg(args, int32_t);
        uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value)
                                       : static_cast<uint32_t>(value);
        WChar digits[11];
        size_t n = 0;
        do {
          digits[sizeof digits / sizeof digits[0] - 1 - n++] =
              static_cast<WChar>(u'0' + magnitude % 10);
          magnitude /= 10;
        } while (magnitude != 0);
        const WChar* first = digits + sizeof digits / sizeof digits[0] - n;
        if (value < 0) {
          if (zero) {
            w->Put(u'-');  // the sign goes before the zeros
            w->Put(first, n, width - 1, u'0');
          } else {
            w->Put(nullptr, 0, width - static_cast<int>(n) - 1, u' ');
            w->Put(u'-');
            w->Put(first, n, 0, u' ');
          }
        } else {
          w->Put(first, n, width, zero ? u'0' : u' ');
        }
        break;
      }
      default:
        return -1;  // a conversion the module's formats do not use
    }
  }
  return static_cast<int>(w->count);
}

}  // namespace

int FormatWideLength(const WChar* format, va_list args) {
  WideWriter w = {nullptr, 0, 0};
  return FormatWide(&w, format, args);
}

void FormatWideInto(WChar* out, size_t capacity, const WChar* format,
                    va_list args) {
  if (capacity == 0) return;
  WideWriter w = {out, capacity, 0};
  int n = FormatWide(&w, format, args);
  size_t end = n < 0 ? 0 : static_cast<size_t>(n);
  out[end < capacity ? end : capacity - 1] = 0;
}

}  // namespace zivra
