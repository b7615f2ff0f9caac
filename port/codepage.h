// Conversions between UTF-8 and the byte text of a Windows code page, for
// zivra-scramble. Exact or refused: no best-fit forms, no replacement
// characters, no decomposed forms of a character the code page lacks.
// codepage_posix.cc converts with iconv, codepage_win32.cc with the
// system's own tables.
#ifndef ZIVRA_PORT_CODEPAGE_H_
#define ZIVRA_PORT_CODEPAGE_H_

#include <stdint.h>

#include <string>
#include <vector>

namespace zivra {

enum Conversion {
  kConverted,
  kNotValid,  // the input is not valid in its own encoding
  kNoForm,    // some character has no exact form in the target encoding
};

// The code page in which this machine's programs take byte texts: the
// ANSI code page on Windows; 0 on POSIX, whose texts pass as bytes.
int SystemCodePage();

// Whether this system can convert to and from code page `code_page`.
bool CodePageAvailable(int code_page);

// UTF-8 text to code page bytes. *bytes is empty unless kConverted.
Conversion Utf8ToCodePage(int code_page, const std::string& utf8,
                          std::string* bytes);

// Code page bytes to UTF-8. *utf8 is empty unless kConverted.
Conversion CodePageToUtf8(int code_page, const std::string& bytes,
                          std::string* utf8);

// Every character of the code page by its bytes: (*single)[b] is the code
// point of the one-byte character b, (*pairs)[lead << 8 | trail] that of a
// two-byte character (filled for 932, 936, 949 and 950 only, else empty);
// 0 where the bytes are no character, and for the NUL byte. False when the
// code page is not available.
bool CodePageCharacters(int code_page, std::vector<uint32_t>* single,
                        std::vector<uint32_t>* pairs);

// The program's arguments in UTF-8, index for index with argv: argv itself
// on POSIX, the UTF-16 command line on Windows, where argv holds only the
// ANSI code page's lossy form. False when the two do not line up.
bool Utf8Arguments(int argc, char** argv, std::vector<std::string>* args);

}  // namespace zivra

#endif  // ZIVRA_PORT_CODEPAGE_H_
