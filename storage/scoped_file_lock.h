// The file's system-wide lock, held for one whole operation, so that
// operations on one file from several processes run one after another.
#ifndef ZIVRA_STORAGE_SCOPED_FILE_LOCK_H_
#define ZIVRA_STORAGE_SCOPED_FILE_LOCK_H_

#include "port/env.h"
#include "port/file_path.h"

namespace zivra {

// How long an operation waits for the lock of its file.
const int kFileLockWaitMs = 30000;

// Takes the lock of the file at path, waiting at most kFileLockWaitMs, and
// releases it when it goes.
class ScopedFileLock {
 public:
  explicit ScopedFileLock(const FilePath& path)
      : lock_(g_env->LockFile(path, kFileLockWaitMs)) {}
  ~ScopedFileLock() {
    if (lock_ != nullptr) g_env->UnlockFile(lock_);
  }
  bool held() const { return lock_ != nullptr; }

 private:
  ScopedFileLock(const ScopedFileLock&) = delete;
  ScopedFileLock& operator=(const ScopedFileLock&) = delete;
  FileLock* lock_;
};

}  // namespace zivra

#endif  // ZIVRA_STORAGE_SCOPED_FILE_LOCK_H_
