// Code page conversions through the system's tables, by way of UTF-16.
#include "port/codepage.h"

#include <windows.h>
#include <shellapi.h>

namespace zivra {
namespace {

// MultiByteToWideChar of the whole input; false on an invalid sequence.
bool ToWide(UINT code_page, const std::string& in, std::wstring* out) {
  out->clear();
  if (in.empty()) return true;
  int size = static_cast<int>(in.size());
  int n = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(),
                                size, nullptr, 0);
  if (n <= 0) return false;
  out->resize(static_cast<size_t>(n));
  return ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), size,
                               &(*out)[0], n) == n;
}

// WideCharToMultiByte of the whole input; false when a character has no
// form of its own (the system would have put in its default character).
bool FromWide(UINT code_page, const std::wstring& in, std::string* out) {
  out->clear();
  if (in.empty()) return true;
  int size = static_cast<int>(in.size());
  // UTF-8 takes neither flag nor out-value; every other code page both.
  DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* used = code_page == CP_UTF8 ? nullptr : &used_default;
  int n = ::WideCharToMultiByte(code_page, flags, in.data(), size, nullptr, 0,
                                nullptr, used);
  if (n <= 0 || used_default) return false;
  out->resize(static_cast<size_t>(n));
  return ::WideCharToMultiByte(code_page, flags, in.data(), size, &(*out)[0], n,
                               nullptr, used) == n &&
         !used_default;
}

}  // namespace

int SystemCodePage() { return static_cast<int>(::GetACP()); }

bool CodePageAvailable(int code_page) {
  return code_page > 0 && ::IsValidCodePage(static_cast<UINT>(code_page));
}

Conversion Utf8ToCodePage(int code_page, const std::string& utf8,
                          std::string* bytes) {
  bytes->clear();
  std::wstring wide;
  if (!ToWide(CP_UTF8, utf8, &wide)) return kNotValid;
  std::string converted;
  if (!FromWide(static_cast<UINT>(code_page), wide, &converted)) return kNoForm;
  // The form must read back as the same characters.
  std::wstring back;
  if (!ToWide(static_cast<UINT>(code_page), converted, &back) || back != wide) {
    return kNoForm;
  }
  *bytes = converted;
  return kConverted;
}

Conversion CodePageToUtf8(int code_page, const std::string& bytes,
                          std::string* utf8) {
  utf8->clear();
  std::wstring wide;
  if (!ToWide(static_cast<UINT>(code_page), bytes, &wide)) return kNotValid;
  return FromWide(CP_UTF8, wide, utf8) ? kConverted : kNotValid;
}

bool CodePageCharacters(int code_page, std::vector<uint32_t>* single,
                        std::vector<uint32_t>* pairs) {
  single->assign(256, 0);
  pairs->clear();
  if (!CodePageAvailable(code_page)) return false;
  UINT cp = static_cast<UINT>(code_page);
  // The one character that bytes make, or 0.
  auto character = [cp](const char* bytes, int count) -> uint32_t {
    wchar_t wide[4];
    int n = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes, count, wide, 4);
    if (n == 1 && (wide[0] < 0xD800 || wide[0] > 0xDFFF)) return wide[0];
    if (n == 2 && wide[0] >= 0xD800 && wide[0] < 0xDC00 && wide[1] >= 0xDC00 &&
        wide[1] <= 0xDFFF) {
      return 0x10000 + ((uint32_t{wide[0]} - 0xD800) << 10) + (wide[1] - 0xDC00);
    }
    return 0;
  };
  for (int b = 1; b < 256; ++b) {
    char byte = static_cast<char>(b);
    (*single)[static_cast<size_t>(b)] = character(&byte, 1);
  }
  bool double_byte = code_page == 932 || code_page == 936 || code_page == 949 ||
                     code_page == 950;
  if (double_byte) {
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
  (void)argv;
  args->clear();
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return false;
  bool ok = count == argc;
  for (int i = 0; ok && i < count; ++i) {
    // A lone surrogate becomes U+FFFD, which no ANSI code page holds.
    std::wstring arg(wide[i]);
    std::string text;
    ok = FromWide(CP_UTF8, arg, &text);
    args->push_back(text);
  }
  ::LocalFree(wide);
  if (!ok) args->clear();
  return ok;
}

}  // namespace zivra
