// A path as the Env's file calls take it: the installer's text as written,
// and the platform's own form of it, made once by Env::Resolve. On Windows
// that form is the exact UTF-16 full path (port/wide_path_win32.h); POSIX
// and the fakes take the text itself. A command resolves its file's path
// once and derives the names of the file's copies from it, so that no call
// converts the same text again.
#ifndef ZIVRA_PORT_FILE_PATH_H_
#define ZIVRA_PORT_FILE_PATH_H_

#include <stddef.h>

#include "port/env.h"
#include "port/wide_char.h"

namespace zivra {

class FilePath {
 public:
  FilePath() {}
  // text as g_env resolves it; it must outlive the FilePath.
  explicit FilePath(const char* text) { g_env->Resolve(text, this); }
  ~FilePath() { Clear(); }
  FilePath(const FilePath&) = delete;
  FilePath& operator=(const FilePath&) = delete;

  // The text as written, as the module's rules and its log read it.
  const char* text() const { return text_; }
  // The platform's form, NUL-terminated; null where the platform takes the
  // text, or where the text has no form (the calls then fail on it).
  const WChar* wide() const { return wide_; }

  // What Env::Resolve gives: text, and the platform's form in its own
  // block (from malloc, null for none), starting at wide.
  void Set(const char* text, WChar* block, const WChar* wide);

  // This path as base's with an ASCII suffix added, its text written into
  // text_out (capacity bytes), the platform's form extended alike: false
  // when either does not fit or memory runs out.
  bool Suffixed(const FilePath& base, const char* suffix, char* text_out,
                size_t capacity);

  // This path as file's folder: its text and the platform's form each up
  // to and with their last separator (a backslash or, in the text, a
  // slash), the text written into text_out (capacity bytes), so that the
  // folder is the one the file's own form names and nothing is converted
  // again. False when either has no separator (a text without one names a
  // file in the current folder), the text does not fit or memory runs out.
  bool Folder(const FilePath& file, char* text_out, size_t capacity);

 private:
  void Clear();

  const char* text_ = nullptr;
  WChar* block_ = nullptr;
  const WChar* wide_ = nullptr;
};

}  // namespace zivra

#endif  // ZIVRA_PORT_FILE_PATH_H_
