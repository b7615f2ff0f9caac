#include "port/wide_path_win32.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "port/file_path.h"

namespace zivra {

namespace {

// A folder's path stops 12 units short of MAX_PATH, NUL included: from
// this length on a full path takes the prefix, a file's as well as a
// folder's, so that the walk down a long path and the file at its end
// name their parts alike.
const DWORD kLongPath = MAX_PATH - 13;

// Room before the full path for what the prefix adds: \\?\UNC\ takes the
// place of a UNC path's first backslash.
const DWORD kPrefixRoom = 6;

bool Starts(const wchar_t* text, const wchar_t* prefix) {
  for (; *prefix != 0; ++text, ++prefix) {
    if (*text != *prefix) return false;
  }
  return true;
}

}  // namespace

WidePath::~WidePath() { Clear(); }

void WidePath::Clear() {
  free(block_);
  block_ = nullptr;
  text_ = nullptr;
}

bool WidePath::Set(const char* path, unsigned code_page) {
  Clear();
  size_t length = strlen(path);
  // One unit a byte at most.
  if (length == 0 || length >= 0x10000000) return false;
  wchar_t* wide = static_cast<wchar_t*>(malloc((length + 1) * sizeof(wchar_t)));
  if (wide == nullptr) return false;
  int units = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, path,
                                    static_cast<int>(length), wide,
                                    static_cast<int>(length));
  if (units <= 0) {
    free(wide);
    return false;
  }
  wide[units] = 0;
  if (Starts(wide, L"\\\\?\\")) {
    block_ = text_ = wide;
    return true;
  }
  // A full path is the current folder's and the text's at most, which a
  // first block of that size holds: one call, where a size query first
  // would be two. Only a current folder longer than MAX_PATH asks again,
  // with the size the first call gave.
  DWORD capacity = static_cast<DWORD>(length) + MAX_PATH;
  wchar_t* full = nullptr;
  DWORD got = 0;
  for (int round = 0; round < 2 && full == nullptr; ++round) {
    full = static_cast<wchar_t*>(
        malloc((capacity + kPrefixRoom) * sizeof(wchar_t)));
    if (full == nullptr) break;
    got = ::GetFullPathNameW(wide, capacity, full + kPrefixRoom, nullptr);
    if (got >= capacity) {
      free(full);
      full = nullptr;
      capacity = got;
    }
  }
  free(wide);
  // Still more than it asked for: the current folder changed meanwhile.
  if (full == nullptr || got == 0) {
    free(full);
    return false;
  }
  block_ = full;
  text_ = full + kPrefixRoom;
  if (got < kLongPath) return true;
  if (text_[0] != 0 && text_[1] == L':' && text_[2] == L'\\') {
    text_ -= 4;
    memcpy(text_, L"\\\\?\\", 4 * sizeof(wchar_t));
  } else if (Starts(text_, L"\\\\") && text_[2] != L'?' && text_[2] != L'.') {
    // \\server\share: \\?\UNC and the second backslash on.
    text_ -= kPrefixRoom;
    memcpy(text_, L"\\\\?\\UNC", 7 * sizeof(wchar_t));
  }
  return true;
}

bool ResolveInCodePage(const char* text, unsigned code_page, FilePath* path) {
  WidePath name;
  bool resolved = name.Set(text, code_page);
  wchar_t* block;
  const wchar_t* wide = name.Release(&block);
  path->Set(text, block, wide);
  return resolved;
}

int32_t WideUnits(const char* name, int32_t length, unsigned code_page) {
  if (length == 0) return 0;
  int units = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, name,
                                    length, NULL, 0);
  return units > 0 ? units : -1;
}

}  // namespace zivra
