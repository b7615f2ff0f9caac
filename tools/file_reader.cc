#include "tools/file_reader.h"

#include "port/env.h"
#include "port/file_path.h"
#include "tools/arguments.h"

namespace zivra {

bool ReadAll(FILE* file, std::string* text) {
  char buffer[1 << 16];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
    if (text->size() + n > kMostRead) return false;
    text->append(buffer, n);
  }
  return ferror(file) == 0;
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
  char buffer[1 << 16];
  size_t n;
  bool fits = true;
  while (fits && (n = g_env->Read(f, buffer, sizeof buffer)) > 0) {
    fits = content->size() + n <= kMostRead;
    if (fits) content->append(buffer, n);
  }
  // A short read is the end or an error: the size tells them apart.
  bool whole = fits && content->size() >= static_cast<uint64_t>(size);
  std::string cause = whole ? "" : FileCause();
  g_env->Close(f);
  if (!fits) return Fail(kFailed, too_big);
  if (!whole) return Fail(kFailed, file + ": cannot be read" + cause);
  return 0;
}

}  // namespace zivra
