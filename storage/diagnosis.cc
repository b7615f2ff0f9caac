#include "storage/diagnosis.h"

#include "port/env.h"
#include "port/file_path.h"
#include "storage/copies.h"
#include "storage/path_rules.h"
#include "storage/system.h"
#include "storage/text_rules.h"

namespace zivra {

namespace {

// What stands in the way of the file at path, its lock held.
Obstacle LookUnderLock(const FilePath& file, int64_t size, const String& text) {
  switch (g_env->LookAtFile(file)) {
    case kNoFailure:
    case kFailNotFound:  // gone meanwhile: nothing of it stands in the way
      break;
    case kFailReadOnly:
      return kPathReadOnly;
    case kFailInUse:
      return kPathInUse;
    default:
      return kPathDenied;
  }
  char* bytes;
  int32_t loaded;
  bool read = System::Load(file, &bytes, &loaded);
  if (!read) return loaded == -1 ? kNoObstacle : kPathDenied;
  String key(file.text());
  TextFault fault = kIsText;
  bool checked = key.Valid() &&
                 CheckScrambledText(kAnsiCodePage, key, bytes, loaded, &fault);
  g_env->Free(bytes);
  if (!checked) return kLookNoMemory;
  if (fault != kIsText) return kPathNotText;
  // The new content goes to a copy beside the file, the old one staying.
  int64_t free = g_env->FreeBytes(file);
  return free >= 0 && free < size + 1 + text.length ? kPathDiskFull
                                                    : kNoObstacle;
}

// What stands in the way of the file at path as it is there. Its lock comes
// first and is held while the file is looked at, so that what is seen is no
// command's work half done.
Obstacle LookAtExistingFile(const FilePath& file, int64_t size,
                            const String& text) {
  FileLock* lock = g_env->LockFile(file, 0);
  if (lock == nullptr) {
    return g_env->LastFileError().failure == kFailLocked ? kPathLocked
                                                         : kPathDenied;
  }
  Obstacle found = LookUnderLock(file, size, text);
  g_env->UnlockFile(lock);
  return found;
}

}  // namespace

Obstacle LookForObstacle(const char* path, const String& text, String* where) {
  where->Assign(String(path));
  if (!where->Valid() || !text.Valid()) return kLookNoMemory;
  if (path[0] == '\0') return kPathEmpty;
  switch (CheckNewEntry(text)) {
    case kEntryFine:
      break;
    case kEntryEmpty:
      return kTextEmpty;
    default:
      return kTextWhitespace;
  }
  if (CheckText(kAnsiCodePage, text.data, text.length) != kIsText) {
    return kTextNotText;
  }
  if (RefusedAsDevice(path)) return kPathDevice;
  int64_t size;
  FilePath file(path);
  PathKind kind = g_env->StatusOf(file, &size);
  if (RefusedAsAnotherFile(path) && kind != kFile) return kPathOtherFile;
  if (!CopiesFit(path)) return kPathNameTooLong;
  String folder;
  if (System::FolderInTheWay(path, &folder)) {
    where->Assign(folder);
    return where->Valid() ? kPathNoFolder : kLookNoMemory;
  }
  switch (kind) {
    case kFile:
      return LookAtExistingFile(file, size, text);
    case kFolder:
      return kPathFolder;
    case kOtherKind:
      return g_env->LastFileError().failure == kFailDenied ? kPathDenied
                                                           : kPathNotFile;
    case kMissing:
      break;
  }
  // A missing file: another installer may be making it.
  FileLock* lock = g_env->LockFile(file, 0);
  if (lock == nullptr && g_env->LastFileError().failure == kFailLocked) {
    return kPathLocked;
  }
  if (lock != nullptr) g_env->UnlockFile(lock);
  int64_t free = g_env->FreeBytes(file);
  return free >= 0 && free < 1 + text.length ? kPathDiskFull : kNoObstacle;
}

}  // namespace zivra
