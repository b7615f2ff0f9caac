// Code page conversions through glibc's iconv ("CP932" and so on).
#include "port/codepage.h"

#include <errno.h>
#include <iconv.h>
#include <stdio.h>

namespace zivra {
namespace {

std::string IconvName(int code_page) {
  char name[16];
  snprintf(name, sizeof name, "CP%d", code_page);
  return name;
}

// One whole conversion; false on any byte iconv cannot take.
bool Iconv(const std::string& to, const std::string& from,
           const std::string& in, std::string* out) {
  out->clear();
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* in_next = const_cast<char*>(in.data());
  size_t in_left = in.size();
  bool ok = true;
  char buffer[1024];
  // The last round, with no input, flushes any state the converter holds.
  for (bool flushing = false; ok;) {
    char* out_next = buffer;
    size_t out_left = sizeof buffer;
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &out_next, &out_left)
                        : iconv(cd, &in_next, &in_left, &out_next, &out_left);
    out->append(buffer, static_cast<size_t>(out_next - buffer));
    if (r != static_cast<size_t>(-1)) {
      if (flushing) break;
      flushing = true;
    } else if (errno != E2BIG) {
      ok = false;
    }
  }
  iconv_close(cd);
  if (!ok) out->clear();
  return ok;
}

bool IsDoubleByte(int code_page) {
  return code_page == 932 || code_page == 936 || code_page == 949 ||
         code_page == 950;
}

size_t CountCharacters(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

int SystemCodePage() { return 0; }

bool CodePageAvailable(int code_page) {
  iconv_t cd = iconv_open(IconvName(code_page).c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

Conversion Utf8ToCodePage(int code_page, const std::string& utf8,
                          std::string* bytes) {
  bytes->clear();
  std::string check;
  if (!Iconv("UTF-32LE", "UTF-8", utf8, &check)) return kNotValid;
  std::string converted;
  if (!Iconv(IconvName(code_page), "UTF-8", utf8, &converted)) return kNoForm;
  // iconv takes some characters one way only (under 932, U+00A5 becomes
  // 5C, which reads back as a backslash): only a round trip proves the form.
  std::string back;
  if (!Iconv("UTF-8", IconvName(code_page), converted, &back) || back != utf8) {
    return kNoForm;
  }
  // In a single-byte code page a character with no form of its own may come
  // out as a base letter and a combining mark (1258's ế); Windows refuses it.
  if (!IsDoubleByte(code_page) && converted.size() != CountCharacters(utf8)) {
    return kNoForm;
  }
  *bytes = converted;
  return kConverted;
}

Conversion CodePageToUtf8(int code_page, const std::string& bytes,
                          std::string* utf8) {
  return Iconv("UTF-8", IconvName(code_page), bytes, utf8) ? kConverted
                                                           : kNotValid;
}

bool CodePageCharacters(int code_page, std::vector<uint32_t>* single,
                        std::vector<uint32_t>* pairs) {
  single->assign(256, 0);
  pairs->clear();
  iconv_t cd = iconv_open("UTF-32LE", IconvName(code_page).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // The one character that bytes make, or 0.
  auto character = [cd](const unsigned char* bytes, size_t count) -> uint32_t {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
    size_t in_left = count;
    unsigned char out[8];
    char* out_next = reinterpret_cast<char*>(out);
    size_t out_left = sizeof out;
    if (iconv(cd, &in, &in_left, &out_next, &out_left) == static_cast<size_t>(-1) ||
        in_left != 0 || sizeof out - out_left != 4) {
      return 0;
    }
    return uint32_t{out[0]} | uint32_t{out[1]} << 8 | uint32_t{out[2]} << 16 |
           uint32_t{out[3]} << 24;
  };
  for (int b = 1; b < 256; ++b) {
    unsigned char byte = static_cast<unsigned char>(b);
    (*single)[static_cast<size_t>(b)] = character(&byte, 1);
  }
  if (IsDoubleByte(code_page)) {
    pairs->assign(65536, 0);
    for (int lead = 0x80; lead < 256; ++lead) {
      if ((*single)[static_cast<size_t>(lead)] != 0) continue;
      for (int trail = 0x40; trail < 256; ++trail) {
        unsigned char two[2] = {static_cast<unsigned char>(lead),
                                static_cast<unsigned char>(trail)};
        (*pairs)[static_cast<size_t>(lead << 8 | trail)] = character(two, 2);
      }
    }
  }
  iconv_close(cd);
  return true;
}

bool Utf8Arguments(int argc, char** argv, std::vector<std::string>* args) {
  args->assign(argv, argv + argc);
  return true;
}

}  // namespace zivra
