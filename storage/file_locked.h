// What the operations on a scrambled file share: the file's system-wide
// lock, held for one whole operation, and the load of its bytes under it.
#ifndef ZIVRA_STORAGE_FILE_LOCKED_H_
#define ZIVRA_STORAGE_FILE_LOCKED_H_

#include <stdint.h>

#include "base/string.h"
#include "port/env.h"
#include "port/file_path.h"
#include "storage/system.h"

namespace zivra {

// The file's lock, waited for at most kFileLockWaitMs, so that operations on
// one file from several processes run one after another.
class FileLocked {
 public:
  explicit FileLocked(const FilePath& path)
      : lock_(g_env->LockFile(path, kFileLockWaitMs)) {}
  ~FileLocked() {
    if (lock_ != nullptr) g_env->UnlockFile(lock_);
  }
  bool held() const { return lock_ != nullptr; }

 private:
  FileLocked(const FileLocked&) = delete;
  FileLocked& operator=(const FileLocked&) = delete;
  FileLock* lock_;
};

// The file's bytes, still scrambled; the caller holds its lock.
inline bool LoadScrambled(const FilePath& path, String* scrambled,
                          bool* missing) {
  char* loaded;
  int32_t size;
  bool read = System::Load(path, &loaded, &size);
  *missing = !read && size == -1;
  if (!read) return false;
  // Every loaded byte is kept, NUL bytes included, without a copy.
  scrambled->Adopt(loaded, size);
  return scrambled->Valid();
}

}  // namespace zivra

#endif  // ZIVRA_STORAGE_FILE_LOCKED_H_
