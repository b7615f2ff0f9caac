// What zivra-scramble says about code pages: which ones it takes, and how it
// names a text that does not convert.
#ifndef ZIVRA_TOOLS_CODEPAGE_H_
#define ZIVRA_TOOLS_CODEPAGE_H_

#include <stdint.h>

#include <string>

namespace zivra {

// The code pages Windows uses as a machine's ANSI code page, for messages.
extern const char kAnsiCodePages[];

// Parses the decimal number of a Windows ANSI code page (874, 932, 936, 949,
// 950, 1250 to 1258). False for anything else.
bool ParseAnsiCodePage(const std::string& text, int* code_page);

// The length of the UTF-8 sequence that starts text[at], storing its value
// in *code_point; 0 when the bytes there are not one (overlong forms,
// surrogates and values past U+10FFFF are not).
size_t Utf8SequenceAt(const std::string& text, size_t at, uint32_t* code_point);

// text in double quotes for a message: bytes outside UTF-8 and control
// characters as \xNN, and at most 40 characters, then "...".
std::string QuoteForMessage(const std::string& text);

// The first character of the UTF-8 text that has no form in code_page, as
// " (漢, U+6F22)", or "" when no single character is to blame.
std::string FirstWithoutForm(int code_page, const std::string& utf8);

}  // namespace zivra

#endif  // ZIVRA_TOOLS_CODEPAGE_H_
