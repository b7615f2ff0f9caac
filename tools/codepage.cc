#include "tools/codepage.h"

#include <stdio.h>

#include <algorithm>

#include "port/env.h"
#include "port/process.h"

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

size_t Utf8SequenceAt(const std::string& text, size_t at,
                      uint32_t* code_point) {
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
  if (value < least || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF)) {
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

namespace {

typedef std::basic_string<WChar> WideText;

// Valid UTF-8 to UTF-16; false on anything Utf8SequenceAt refuses.
bool Utf8ToWide(const std::string& utf8, WideText* wide) {
  wide->clear();
  for (size_t at = 0; at < utf8.size();) {
    uint32_t code_point;
    size_t length = Utf8SequenceAt(utf8, at, &code_point);
    if (length == 0) return false;
    if (code_point < 0x10000) {
      wide->push_back(static_cast<WChar>(code_point));
    } else {
      code_point -= 0x10000;
      wide->push_back(static_cast<WChar>(0xD800 + (code_point >> 10)));
      wide->push_back(static_cast<WChar>(0xDC00 + (code_point & 0x3FF)));
    }
    at += length;
  }
  return true;
}

// UTF-16 to UTF-8, a lone surrogate as U+FFFD (which no ANSI code page
// holds), as the system's own conversion gives it.
std::string WideToUtf8(const WChar* wide, size_t units) {
  std::string utf8;
  for (size_t i = 0; i < units; ++i) {
    uint32_t unit = wide[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units &&
        wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (wide[++i] - 0xDC00u),
                 &utf8);
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(0xFFFD, &utf8);
    } else {
      AppendUtf8(unit, &utf8);
    }
  }
  return utf8;
}

// Texts this long are nothing the installer takes; the Env counts in int32.
const size_t kLongestText = 1 << 28;

}  // namespace

void AppendUtf8(uint32_t code_point, std::string* utf8) {
  if (code_point < 0x80) {
    utf8->push_back(static_cast<char>(code_point));
    return;
  }
  int trailing = code_point < 0x800 ? 1 : code_point < 0x10000 ? 2 : 3;
  static const unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  utf8->push_back(
      static_cast<char>(kLead[trailing] | code_point >> (6 * trailing)));
  for (int i = trailing - 1; i >= 0; --i) {
    utf8->push_back(static_cast<char>(0x80 | ((code_point >> (6 * i)) & 0x3F)));
  }
}

bool IsDoubleByte(int code_page) {
  return code_page == 932 || code_page == 936 || code_page == 949 ||
         code_page == 950;
}

Conversion Utf8ToCodePage(int code_page, const std::string& utf8,
                          std::string* bytes) {
  bytes->clear();
  WideText wide;
  if (!Utf8ToWide(utf8, &wide)) return kNotValid;
  if (wide.size() > kLongestText) return kNoForm;
  // The Env converts up to a NUL, which every ANSI code page keeps as it is.
  std::string converted;
  for (size_t at = 0; at <= wide.size();) {
    size_t end = wide.find(WChar{0}, at);
    if (end == WideText::npos) end = wide.size();
    WideText piece = wide.substr(at, end - at);
    std::string out(piece.size() * 2 + 1, '\0');
    int32_t length = g_env->FromWide(code_page, piece.c_str(), &out[0],
                                     static_cast<int32_t>(out.size()));
    if (length < 0) return kNoForm;
    converted.append(out, 0, static_cast<size_t>(length));
    if (end < wide.size()) converted.push_back('\0');
    at = end + 1;
  }
  *bytes = converted;
  return kConverted;
}

Conversion CodePageToUtf8(int code_page, const std::string& bytes,
                          std::string* utf8) {
  utf8->clear();
  if (bytes.size() > kLongestText) return kNotValid;
  WideText wide(bytes.size() + 1, 0);
  int32_t units =
      g_env->ToWide(code_page, bytes.data(), static_cast<int32_t>(bytes.size()),
                    &wide[0], static_cast<int32_t>(wide.size()));
  if (units < 0) return kNotValid;
  *utf8 = WideToUtf8(wide.data(), static_cast<size_t>(units));
  return kConverted;
}

std::string PrintableUtf8(int code_page, const std::string& bytes) {
  std::string out, piece;
  if (CodePageToUtf8(code_page, bytes, &out) == kConverted) return out;
  // By pieces, and a piece that does not convert by characters: one byte,
  // or two in a double-byte code page.
  const size_t kPiece = 1 << 16;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = std::min(bytes.size(), at + kPiece);
    if (CodePageToUtf8(code_page, bytes.substr(at, end - at), &piece) ==
        kConverted) {
      out += piece;
      at = end;
      continue;
    }
    while (at < end) {
      size_t length = 1;
      if (CodePageToUtf8(code_page, bytes.substr(at, 1), &piece) !=
              kConverted &&
          IsDoubleByte(code_page) && at + 1 < bytes.size() &&
          CodePageToUtf8(code_page, bytes.substr(at, 2), &piece) ==
              kConverted) {
        length = 2;
      }
      if (piece.empty()) {
        char escaped[8];
        snprintf(escaped, sizeof escaped, "\\x%02X",
                 static_cast<unsigned char>(bytes[at]));
        piece = escaped;
      }
      out += piece;
      at += length;
    }
  }
  return out;
}

bool CodePageCharacters(int code_page, std::vector<uint32_t>* single,
                        std::vector<uint32_t>* pairs) {
  single->assign(256, 0);
  pairs->clear();
  if (!CodePageAvailable(code_page)) return false;
  // The one character that bytes make, or 0.
  auto character = [code_page](const char* bytes, int32_t count) -> uint32_t {
    WChar wide[4];
    int32_t n = g_env->ToWide(code_page, bytes, count, wide, 4);
    if (n == 1 && (wide[0] < 0xD800 || wide[0] > 0xDFFF)) return wide[0];
    if (n == 2 && wide[0] >= 0xD800 && wide[0] < 0xDC00 && wide[1] >= 0xDC00 &&
        wide[1] <= 0xDFFF) {
      return 0x10000 + ((uint32_t{wide[0]} - 0xD800) << 10) +
             (wide[1] - 0xDC00u);
    }
    return 0;
  };
  for (int b = 1; b < 256; ++b) {
    char byte = static_cast<char>(b);
    (*single)[static_cast<size_t>(b)] = character(&byte, 1);
  }
  if (IsDoubleByte(code_page)) {
    pairs->assign(65536, 0);
    for (int lead = 0x80; lead < 256; ++lead) {
      if ((*single)[static_cast<size_t>(lead)] != 0) continue;
      for (int trail = 0x40; trail < 256; ++trail) {
        char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        (*pairs)[static_cast<size_t>(lead << 8 | trail)] = character(two, 2);
      }
    }
  }
  return true;
}

bool Utf8Arguments(int argc, char** argv, std::vector<std::string>* args) {
  args->clear();
  WChar** wide;
  int count;
  if (!WideArguments(&wide, &count)) return false;
  if (wide == nullptr) {
    args->assign(argv, argv + argc);
    return true;
  }
  if (count == argc) {
    for (int i = 0; i < count; ++i) {
      size_t units = 0;
      while (wide[i][units] != 0) ++units;
      args->push_back(WideToUtf8(wide[i], units));
    }
  }
  FreeWideArguments(wide);
  return count == argc;
}

}  // namespace zivra
