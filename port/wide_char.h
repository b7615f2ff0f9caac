// A UTF-16 code unit: wchar_t on Windows; char16_t in the native build,
// whose wchar_t is 32 bits wide.
#ifndef ZIVRA_PORT_WIDE_CHAR_H_
#define ZIVRA_PORT_WIDE_CHAR_H_

namespace zivra {

#ifdef _WIN32
typedef wchar_t WChar;
#define ZIVRA_WIDE(text) L##text
#else
typedef char16_t WChar;
#define ZIVRA_WIDE(text) u##text
#endif

}  // namespace zivra

#endif  // ZIVRA_PORT_WIDE_CHAR_H_
