// The installer's path text, bytes of the system's ANSI code page (the
// tool's: UTF-8), as the wide file and folder calls take it: converted
// exactly to UTF-16 and resolved to a full path, which the \\?\ prefix
// lifts past MAX_PATH where it is long. A text given with \\?\ is taken
// as it stands: Windows then turns no slashes and processes no . or ..
// either.
#ifndef ZIVRA_PORT_WIDE_PATH_WIN32_H_
#define ZIVRA_PORT_WIDE_PATH_WIN32_H_

#include <stdint.h>

namespace zivra {

class FilePath;

class WidePath {
 public:
  WidePath() : block_(nullptr), text_(nullptr) {}
  ~WidePath();
  WidePath(const WidePath&) = delete;
  WidePath& operator=(const WidePath&) = delete;

  // False, and text() null, when path is empty, holds a byte sequence that
  // the code page does not define, does not resolve, or memory runs out.
  // code_page: the system's number of the bytes' code page (0, CP_ACP:
  // the ANSI code page).
  bool Set(const char* path, unsigned code_page = 0);
  // The full path, NUL-terminated: \\?\C:\... or \\?\UNC\server\... once
  // it is long, else C:\... or \\server\... as GetFullPathNameW gives it.
  const wchar_t* text() const { return text_; }
  wchar_t* text() { return text_; }
  // Hands the full path over, text() with the block it lies in (free's),
  // both null when there is none; the WidePath is empty afterwards.
  const wchar_t* Release(wchar_t** block) {
    const wchar_t* text = text_;
    *block = block_;
    block_ = nullptr;
    text_ = nullptr;
    return text;
  }

 private:
  void Clear();

  wchar_t* block_;
  wchar_t* text_;
};

// Env::Resolve and Env::NameLength for texts in code_page (0: the ANSI
// code page), one body for the DLL's texts and for the tool's UTF-8.
// *path gets text and its full path, none where it has no form (false).
bool ResolveInCodePage(const char* text, unsigned code_page, FilePath* path);
// The UTF-16 units that the length bytes of name make; -1 where they are
// no text of the code page.
int32_t WideUnits(const char* name, int32_t length, unsigned code_page);

}  // namespace zivra

#endif  // ZIVRA_PORT_WIDE_PATH_WIN32_H_
