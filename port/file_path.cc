#include "port/file_path.h"

#include <stdlib.h>
#include <string.h>

namespace zivra {

void FilePath::Clear() {
  free(block_);
  block_ = nullptr;
  wide_ = nullptr;
  text_ = nullptr;
}

void FilePath::Set(const char* text, WChar* block, const WChar* wide) {
  Clear();
  text_ = text;
  block_ = block;
  wide_ = wide;
}

bool FilePath::Suffixed(const FilePath& base, const char* suffix,
                        char* text_out, size_t capacity) {
  Clear();
  if (base.text_ == nullptr) return false;
  size_t length = strlen(base.text_);
  size_t suffix_length = strlen(suffix);
  if (length + suffix_length + 1 > capacity) return false;
  memcpy(text_out, base.text_, length);
  memcpy(text_out + length, suffix, suffix_length + 1);
  text_ = text_out;
  if (base.wide_ == nullptr) return true;
  size_t units = 0;
  while (base.wide_[units] != 0) ++units;
  // Heap blocks are plain C blocks (a FilePath may outlive a test's Env).
  WChar* wide =
      static_cast<WChar*>(malloc((units + suffix_length + 1) * sizeof(WChar)));
  if (wide == nullptr) return false;
  memcpy(wide, base.wide_, units * sizeof(WChar));
  for (size_t i = 0; i <= suffix_length; ++i) {
    wide[units + i] = static_cast<unsigned char>(suffix[i]);
  }
  block_ = wide;
  wide_ = wide;
  return true;
}

bool FilePath::Folder(const FilePath& file, char* text_out, size_t capacity) {
  Clear();
  if (file.text_ == nullptr) return false;
  size_t length = 0;
  for (size_t i = 0; file.text_[i] != '\0'; ++i) {
    if (file.text_[i] == '\\' || file.text_[i] == '/') length = i + 1;
  }
  if (length == 0 || length + 1 > capacity) return false;
  memcpy(text_out, file.text_, length);
  text_out[length] = '\0';
  text_ = text_out;
  if (file.wide_ == nullptr) return true;
  // The full path's separators are backslashes; a slash in one given with
  // \\?\ is part of a name.
  size_t units = 0;
  for (size_t i = 0; file.wide_[i] != 0; ++i) {
    if (file.wide_[i] == '\\') units = i + 1;
  }
  if (units == 0) return false;
  WChar* wide = static_cast<WChar*>(malloc((units + 1) * sizeof(WChar)));
  if (wide == nullptr) return false;
  memcpy(wide, file.wide_, units * sizeof(WChar));
  wide[units] = 0;
  block_ = wide;
  wide_ = wide;
  return true;
}

}  // namespace zivra
