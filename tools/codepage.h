// zivra-scramble's code pages: which ones it takes, its UTF-8 texts in them
// (exact or refused, through the Env's conversion), and how it names a text
// that does not convert.
#ifndef ZIVRA_TOOLS_CODEPAGE_H_
#define ZIVRA_TOOLS_CODEPAGE_H_

#include <stdint.h>

#include <string>
#include <vector>

namespace zivra {

enum Conversion {
  kConverted,
  kNotValid,  // the input is not valid in its own encoding
  kNoForm,    // some character has no exact form in the target encoding
};

// UTF-8 text to code page bytes. *bytes is empty unless kConverted.
Conversion Utf8ToCodePage(int code_page, const std::string& utf8,
                          std::string* bytes);

// Code page bytes to UTF-8. *utf8 is empty unless kConverted.
Conversion CodePageToUtf8(int code_page, const std::string& bytes,
                          std::string* utf8);

// Code page bytes as UTF-8 for printing: converted where they make
// characters there, and each byte that makes none as \xNN.
std::string PrintableUtf8(int code_page, const std::string& bytes);

// Every character of the code page by its bytes: (*single)[b] is the code
// point of the one-byte character b, (*pairs)[lead << 8 | trail] that of a
// two-byte character (filled for 932, 936, 949 and 950 only, else empty);
// 0 where the bytes are no character, and for the NUL byte. False when the
// code page is not available.
bool CodePageCharacters(int code_page, std::vector<uint32_t>* single,
                        std::vector<uint32_t>* pairs);

// The program's arguments in UTF-8, index for index with argv. False when
// the system's and argv do not line up.
bool Utf8Arguments(int argc, char** argv, std::vector<std::string>* args);

// The code pages Windows uses as a machine's ANSI code page, for messages.
extern const char kAnsiCodePages[];

// Parses the decimal number of a Windows ANSI code page (874, 932, 936, 949,
// 950, 1250 to 1258). False for anything else.
bool ParseAnsiCodePage(const std::string& text, int* code_page);

// The length of the UTF-8 sequence that starts text[at], storing its value
// in *code_point; 0 when the bytes there are not one (overlong forms,
// surrogates and values past U+10FFFF are not).
size_t Utf8SequenceAt(const std::string& text, size_t at, uint32_t* code_point);

// Whether the code page has two-byte characters: 932, 936, 949 and 950.
bool IsDoubleByte(int code_page);

// UTF-8 of one code point.
void AppendUtf8(uint32_t code_point, std::string* utf8);

// text in double quotes for a message: bytes outside UTF-8 and control
// characters as \xNN, and at most 40 characters, then "...".
std::string QuoteForMessage(const std::string& text);

// The first character of the UTF-8 text that has no form in code_page, as
// " (漢, U+6F22)", or "" when no single character is to blame.
std::string FirstWithoutForm(int code_page, const std::string& utf8);

}  // namespace zivra

#endif  // ZIVRA_TOOLS_CODEPAGE_H_
