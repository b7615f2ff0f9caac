#include "tools/codepage.h"

#include <stdio.h>

#include "port/codepage.h"

namespace zivra {

const char kAnsiCodePages[] = "874, 932, 936, 949, 950, 1250 to 1258";

bool ParseAnsiCodePage(const std::string& text, int* code_page) {
  if (text.empty() || text.size() > 5) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  bool ansi = n == 874 || n == 932 || n == 936 || n == 949 || n == 950 ||
              (n >= 1250 && n <= 1258);
  if (ansi) *code_page = n;
  return ansi;
}

size_t Utf8SequenceAt(const std::string& text, size_t at, uint32_t* code_point) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length;
  uint32_t value, least;
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[at + i]);
    if ((c & 0xC0) != 0x80) return 0;
    value = value << 6 | (c & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  *code_point = value;
  return length;
}

std::string QuoteForMessage(const std::string& text) {
  const int kMostCharacters = 40;
  std::string quoted = "\"";
  int characters = 0;
  for (size_t at = 0; at < text.size(); ++characters) {
    if (characters == kMostCharacters) {
      quoted += "...";
      break;
    }
    uint32_t code_point;
    size_t length = Utf8SequenceAt(text, at, &code_point);
    if (length == 0 || code_point < 0x20 || code_point == 0x7F) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\x%02X",
               static_cast<unsigned char>(text[at]));
      quoted += escaped;
      at += 1;
    } else {
      quoted.append(text, at, length);
      at += length;
    }
  }
  return quoted + "\"";
}

std::string FirstWithoutForm(int code_page, const std::string& utf8) {
  for (size_t at = 0; at < utf8.size();) {
    uint32_t code_point;
    size_t length = Utf8SequenceAt(utf8, at, &code_point);
    if (length == 0) return "";
    std::string character = utf8.substr(at, length), bytes;
    if (Utf8ToCodePage(code_page, character, &bytes) == kNoForm) {
      char name[16];
      snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
      return " (" + character + ", " + name + ")";
    }
    at += length;
  }
  return "";
}

}  // namespace zivra
