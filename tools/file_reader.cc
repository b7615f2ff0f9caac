#include "tools/file_reader.h"

#include "port/env.h"
#include "port/file_path.h"
#include "tools/arguments.h"

namespace zivra {

namespace {

// Appends what read gives, a block at a time, while it fits within
// kMostRead: false when there is more.
template <typename ReadBlock>
bool AppendAll(ReadBlock read, std::string* text) {
  char buffer[1 << 16];
  size_t n;
  while ((n = read(buffer, sizeof buffer)) > 0) {
    if (text->size() + n > kMostRead) return false;
    text->append(buffer, n);
  }
  return true;
}

}  // namespace

bool ReadAll(FILE* file, std::string* text) {
  return AppendAll(
             [file](char* bytes, size_t count) {
               return fread(bytes, 1, count, file);
             },
             text) &&
         ferror(file) == 0;
}

int ReadWholeFile(const std::string& file, std::string* content) {
  // The name as given: UTF-8 on Windows too (port/process.h).
  FilePath path(file.c_str());
  int64_t size = 0;
  switch (g_env->StatusOf(path, &size)) {
    case kFolder:
      return Fail(kFailed, file + ": is a folder");
    case kMissing:
      return Fail(kFailed, file + ": no such file");
    case kOtherKind:
      return Fail(kFailed, file + ": cannot be read" + FileCause());
    case kFile:
      break;
  }
  const std::string too_big = file + ": is over 2 GiB; no installer wrote it";
  if (static_cast<uint64_t>(size) > kMostRead) return Fail(kFailed, too_big);
  File* f = g_env->OpenRead(path);
  if (f == nullptr)
    return Fail(kFailed, file + ": cannot be read" + FileCause());
  bool fits = AppendAll(
      [f](char* bytes, size_t count) { return g_env->Read(f, bytes, count); },
      content);
  // A short read is the end or an error: the size tells them apart.
  bool whole = fits && content->size() >= static_cast<uint64_t>(size);
  std::string cause = whole ? "" : FileCause();
  g_env->Close(f);
  if (!fits) return Fail(kFailed, too_big);
  if (!whole) return Fail(kFailed, file + ": cannot be read" + cause);
  return 0;
}

}  // namespace zivra
