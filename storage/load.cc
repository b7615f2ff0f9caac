#include "log/log.h"
#include "port/env.h"
#include "port/file_path.h"
#include "storage/copies.h"
#include "storage/system.h"

namespace zivra {
namespace System {

bool Load(const char* path, char** data, int32_t* size) {
  return LoadWithRoom(FilePath(path), 0, data, size);
}

bool Load(const FilePath& path, char** data, int32_t* size) {
  return LoadWithRoom(path, 0, data, size);
}

bool LoadWithRoom(const FilePath& file, int32_t room, char** data,
                  int32_t* size) {
  const char* path = file.text();
  *data = nullptr;
  if (room < 0) room = 0;
  int64_t status;
  PathKind kind = g_env->StatusOf(file, &status);
  // A replace stopped midway may have left the only whole content beside a
  // missing file: that is no missing file. Beside a file in place, the file
  // is the content; the copies wait for the next writer to remove them, and
  // a reader changes nothing. No copy is named beside a file whose copies
  // cannot be: none can be there.
  if (kind == kMissing) {
    Copies copies;
    if (copies.Name(file) && !RestoreTarget(file, copies)) {
      *size = 0;
      return false;
    }
    kind = g_env->StatusOf(file, &status);
  }
  if (kind == kMissing) {
    *size = -1;
    LogDefault("System::Load(%s) file does not exist", path);
    return false;
  }
  // Only a regular disk file is read: a folder, device or pipe is refused.
  if (kind != kFile) {
    *size = 0;
    LogDefault("System::Load(%s) Fopen() failed", path);
    return false;
  }
  // The size is a signed 32-bit count; a larger file is not read at all,
  // nor one whose room behind it could not be counted.
  if (status > INT32_MAX - room) {
    *size = 0;
    return false;
  }
  *size = static_cast<int32_t>(status);
  File* opened = g_env->OpenRead(file);
  if (opened == nullptr) {
    *size = 0;
    LogDefault("System::Load(%s) Fopen() failed", path);
    return false;
  }
  size_t wanted = static_cast<size_t>(*size);
  // One byte more than the content and the room, so that a String can take
  // the buffer over for its NUL without copying the content.
  char* buffer =
      static_cast<char*>(g_env->Malloc(wanted + static_cast<size_t>(room) + 1));
  size_t got = buffer != nullptr ? g_env->Read(opened, buffer, wanted) : 0;
  bool closed = g_env->Close(opened);
  if (buffer != nullptr && closed && got == wanted) {
    *data = buffer;
    return true;
  }
  g_env->Free(buffer);
  *size = 0;
  return false;
}

}  // namespace System
}  // namespace zivra
