// The per-file lock across processes on Windows, as Env::LockFile and
// Env::UnlockFile promise it: a named mutex after a hash of the file's full
// path, waited for at most wait_ms, taken over when its holder was killed.
// Which object it uses, and which it refuses as a possible squatter's, is
// port/lock_policy.h's to say.
#ifndef ZIVRA_PORT_FILE_LOCK_WIN32_H_
#define ZIVRA_PORT_FILE_LOCK_WIN32_H_

namespace zivra {

struct FileLock;

// full_path: the file's full path as the wide file calls take it (see
// wide_path_win32.h); a \\?\ prefix does not change the lock. Null on a
// timeout or when no usable object can be had.
FileLock* LockFileWin32(const wchar_t* full_path, int wait_ms);
void UnlockFileWin32(FileLock* lock);

}  // namespace zivra

#endif  // ZIVRA_PORT_FILE_LOCK_WIN32_H_
