// Formatting for the native build. Narrow texts use the C library. Wide texts
// are char16_t here, which the C library cannot format, so a small formatter
// covers the conversions the module's wide formats use: %s (a wide text),
// %c, %i, %d, %u and %x, with the flags - and 0, a width, and %%.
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
};

void PutPadded(WideWriter* w, const WChar* text, size_t n, int width,
               bool left, WChar pad) {
  int fill = width > static_cast<int>(n) ? width - static_cast<int>(n) : 0;
  if (!left) {
    for (int i = 0; i < fill; ++i) w->Put(pad);
  }
  for (size_t i = 0; i < n; ++i) w->Put(text[i]);
  if (left) {
    for (int i = 0; i < fill; ++i) w->Put(u' ');
  }
}

int FormatWide(WideWriter* w, const WChar* format, va_list args) {
  for (const WChar* p = format; *p != 0; ++p) {
    if (*p != u'%') {
      w->Put(*p);
      continue;
    }
    ++p;
    bool left = false, zero = false;
    for (;; ++p) {
      if (*p == u'-') {
        left = true;
      } else if (*p == u'0') {
        zero = true;
      } else {
        break;
      }
    }
    int width = 0;
    while (*p >= u'0' && *p <= u'9') width = width * 10 + (*p++ - u'0');
    WChar digits[16];
    switch (*p) {
      case u'%':
        w->Put(u'%');
        break;
      case u'c': {
        WChar c = static_cast<WChar>(va_arg(args, int));
        PutPadded(w, &c, 1, width, left, u' ');
        break;
      }
      case u's': {
        const WChar* s = va_arg(args, const WChar*);
        static const WChar kNull[] = u"(null)";
        if (s == nullptr) s = kNull;
        size_t n = 0;
        while (s[n] != 0) ++n;
        PutPadded(w, s, n, width, left, u' ');
        break;
      }
      case u'i':
      case u'd':
      case u'u':
      case u'x': {
        bool is_signed = *p == u'i' || *p == u'd';
        uint32_t base = *p == u'x' ? 16 : 10;
        int32_t value = va_arg(args, int32_t);
        bool negative = is_signed && value < 0;
        uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value)
                                      : static_cast<uint32_t>(value);
        size_t n = 0;
        do {
          digits[sizeof digits / sizeof digits[0] - 1 - n++] =
              u"0123456789abcdef"[magnitude % base];
          magnitude /= base;
        } while (magnitude != 0);
        const WChar* first = digits + sizeof digits / sizeof digits[0] - n;
        if (negative) {
          if (zero && !left) {
            w->Put(u'-');
            PutPadded(w, first, n, width - 1, false, u'0');
          } else {
            digits[sizeof digits / sizeof digits[0] - 1 - n++] = u'-';
            --first;
            PutPadded(w, first, n, width, left, u' ');
          }
        } else {
          PutPadded(w, first, n, width, left, zero && !left ? u'0' : u' ');
        }
        break;
      }
      default:
        return -1;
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
