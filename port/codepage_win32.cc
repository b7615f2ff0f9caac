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
