#include "tools/file_reader.h"

#include <errno.h>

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
  std::string name;
  if (int code = FileName(file, &name)) return code;
  int64_t size = 0;
  switch (g_env->StatusOf(FilePath(name.c_str()), &size)) {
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
  errno = 0;
  FILE* f = fopen(name.c_str(), "rb");
  if (f == nullptr)
    return Fail(kFailed, file + ": cannot be read" + ErrnoCause());
  bool read = ReadAll(f, content);
  bool error = ferror(f) != 0;
  std::string cause = ErrnoCause();
  fclose(f);
  if (!read)
    return Fail(kFailed, error ? file + ": cannot be read" + cause : too_big);
  return 0;
}

}  // namespace zivra
