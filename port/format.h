// printf-style formatting, measured first and then written into a buffer of
// exactly the measured size. Wide texts are UTF-16 code units (WChar).
#ifndef ZIVRA_PORT_FORMAT_H_
#define ZIVRA_PORT_FORMAT_H_

#include <stdarg.h>
#include <stddef.h>

#include "port/wide_char.h"

namespace zivra {

// Number of bytes the formatted text takes, the NUL not counted; -1 when the
// format cannot be formatted.
int FormatLength(const char* format, va_list args);
// Formats into out, which holds capacity bytes; the text always ends in NUL.
void FormatInto(char* out, size_t capacity, const char* format, va_list args);

// The same for wide formats, in which %s takes a wide text and %i a signed
// 32-bit integer.
int FormatWideLength(const WChar* format, va_list args);
void FormatWideInto(WChar* out, size_t capacity, const WChar* format,
                    va_list args);

}  // namespace zivra

#endif  // ZIVRA_PORT_FORMAT_H_
