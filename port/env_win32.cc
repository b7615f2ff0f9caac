// The shipped environment, Win32Env: Win32 and the msvcrt run-time. Files
// are Win32 handles: CreateFile tells why an open failed, and the handle
// calls cost the DLL fewer imports than the run-time's streams. The file
// and folder calls are the wide ones: a command's path is resolved once, by
// WidePath, into the exact full path that the system's wide calls take
// (see wide_path_win32.h), and every call on that file takes the result.
#include "port/calendar.h"
#include "port/env.h"
#include "port/file_lock_win32.h"
#include "port/file_path.h"
#include "port/replace_file_seam_win32.h"
#include "port/wide_path_win32.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace zivra {

namespace {

HANDLE AsHandle(File* file) { return reinterpret_cast<HANDLE>(file); }

// Zero-filled: no initialized writable data (see g_win32Env).
FileError g_fileError;

FileFailure FailureOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return kFailNotFound;
    case ERROR_ACCESS_DENIED:
      return kFailDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return kFailInUse;
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_READ_ONLY:
      return kFailReadOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kFailDiskFull;
    case WAIT_TIMEOUT:
      return kFailLocked;
    default:
      return kFailOther;
  }
}

// Records the cause of the call that failed; gives failed.
template <typename T>
T Failed(T failed, DWORD error = ::GetLastError()) {
  g_fileError.failure = FailureOf(error);
  g_fileError.code = error;
  return failed;
}

// Virus scanners and indexers open a file that was just written for a
// moment, and an open, replace or remove that meets them fails with a
// sharing violation or denied access although nothing is wrong. Such a step
// is tried again after a growing pause, until kRetryBudgetMs is spent.
const DWORD kRetryBudgetMs = 1000;

class Retry {
 public:
  // After a failed try: true once the pause before the next is over, false
  // when the step failed for another reason or the time is spent.
  bool Again() { return Again(::GetLastError()); }
  bool Again(DWORD error) {
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
      return false;
    }
    if (waited_ >= kRetryBudgetMs) return false;
    if (pause_ > kRetryBudgetMs - waited_) pause_ = kRetryBudgetMs - waited_;
    ::Sleep(pause_);
    waited_ += pause_;
    if (pause_ < 200) pause_ *= 2;
    return true;
  }

 private:
  DWORD waited_ = 0;
  DWORD pause_ = 10;
};

// A resolved path's own copy, for a call that changes its units.
class WideCopy {
 public:
  explicit WideCopy(const WCHAR* wide) : text_(NULL) {
    if (wide == NULL) return;
    size_t units = wcslen(wide) + 1;
    text_ = static_cast<WCHAR*>(malloc(units * sizeof(WCHAR)));
    if (text_ != NULL) memcpy(text_, wide, units * sizeof(WCHAR));
  }
  ~WideCopy() { free(text_); }
  WideCopy(const WideCopy&) = delete;
  WideCopy& operator=(const WideCopy&) = delete;
  WCHAR* text() { return text_; }

 private:
  WCHAR* text_;
};

class Win32Env final : public Env {
 public:
  void* Malloc(size_t size) override;
  void Free(void* block) override;
  void* GlobalAllocZeroed(uint32_t size) override;
  void GlobalFree(void* block) override;
  long OpenSoftwareKey(RegKey* key) override;
  long EnumSubkey(RegKey key, uint32_t index, TextForm form, void* name,
                  uint32_t* capacity) override;
  void CloseKey(RegKey key) override;
  int AnsiCodePage() override;
  bool IsLeadByte(unsigned char byte) override;
  int32_t ToWide(int code_page, const char* bytes, int32_t length, WChar* out,
                 int32_t capacity) override;
  int32_t FromWide(int code_page, const WChar* wide, char* out,
                   int32_t capacity) override;
  bool ReadsDeviceNames() override { return true; }
  bool Resolve(const char* text, FilePath* path) override;
  PathKind StatusOf(const FilePath& path, int64_t* size) override;
  File* OpenRead(const FilePath& path) override;
  size_t Read(File* file, void* bytes, size_t count) override;
  size_t Write(File* file, const void* bytes, size_t count) override;
  bool Sync(File* file) override;
  bool Close(File* file) override;
  void MakeFolder(const FilePath& path) override;
  File* CreateNew(const FilePath& path) override;
  bool Rename(const FilePath& from, const FilePath& to) override;
  bool Replace(const FilePath& from, const FilePath& target,
               const FilePath& old_copy) override;
  void Remove(const FilePath& path) override;
  FileError LastFileError() override;
  FileFailure LookAtFile(const FilePath& path) override;
  int64_t FreeBytes(const FilePath& path) override;
  void SyncFolder(const FilePath& path) override;
  int32_t NameLength(const char* name, int32_t length) override;
  FileLock* LockFile(const FilePath& path, int wait_ms) override;
  void UnlockFile(FileLock* lock) override;
  int64_t Now() override;
};

// Constant, and g_env set by a constructor, not by its initializer: the
// DLL then keeps no initialized writable data, whose section would make
// the file larger (the dll_size_* tests hold its cap). The object has no
// state for the calls to change.
const Win32Env g_win32Env;

// Before every other constructor: the log's default channel allocates.
__attribute__((constructor(101))) void InstallWin32Env() {
  g_env = Env::Default();
}

}  // namespace

Env* g_env;

Env* Env::Default() { return const_cast<Win32Env*>(&g_win32Env); }

void* Win32Env::Malloc(size_t size) { return malloc(size); }
void Win32Env::Free(void* block) { free(block); }

void* Win32Env::GlobalAllocZeroed(uint32_t size) {
  return ::GlobalAlloc(GPTR, size);
}
void Win32Env::GlobalFree(void* block) { ::GlobalFree(block); }

long Win32Env::OpenSoftwareKey(RegKey* key) {
  HKEY handle = NULL;
  long status =
      ::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &handle);
  *key = handle;
  return status;
}

long Win32Env::EnumSubkey(RegKey key, uint32_t index, TextForm form, void* name,
                          uint32_t* capacity) {
  DWORD size = *capacity;
  long status = form == kUtf16 ? ::RegEnumKeyExW(static_cast<HKEY>(key), index,
                                                 static_cast<WChar*>(name),
                                                 &size, NULL, NULL, NULL, NULL)
                               : ::RegEnumKeyExA(static_cast<HKEY>(key), index,
                                                 static_cast<char*>(name),
                                                 &size, NULL, NULL, NULL, NULL);
  *capacity = size;
  return status;
}

void Win32Env::CloseKey(RegKey key) { ::RegCloseKey(static_cast<HKEY>(key)); }

int Win32Env::AnsiCodePage() { return static_cast<int>(::GetACP()); }

bool Win32Env::IsLeadByte(unsigned char byte) {
  return ::IsDBCSLeadByteEx(CP_ACP, byte) != 0;
}

int32_t Win32Env::FromWide(int code_page, const WChar* wide, char* out,
                           int32_t capacity) {
  if (capacity <= 0) return -1;
  UINT page = static_cast<UINT>(code_page);
  // UTF-8, asked for by number or as the system's ANSI code page, takes
  // neither the best-fit flag nor the used-default flag; invalid UTF-16 is
  // what fails there.
  bool utf8 = (page == CP_ACP ? ::GetACP() : page) == CP_UTF8;
  BOOL used_default = FALSE;
  int bytes = ::WideCharToMultiByte(
      page, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, wide, -1, out,
      capacity, NULL, utf8 ? NULL : &used_default);
  // The bytes must give back exactly the units they came from.
  bool exact = bytes > 0 && !used_default;
  if (exact) {
    size_t units = 1;
    while (wide[units - 1] != 0) ++units;
    WChar* round = static_cast<WChar*>(Malloc(units * sizeof(WChar)));
    exact = round != NULL &&
            ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, out, -1, round,
                                  static_cast<int>(units)) ==
                static_cast<int>(units) &&
            memcmp(round, wide, units * sizeof(WChar)) == 0;
    Free(round);
  }
  if (!exact) out[0] = '\0';
  return exact ? bytes - 1 : -1;
}

int32_t Win32Env::ToWide(int code_page, const char* bytes, int32_t length,
                         WChar* out, int32_t capacity) {
  if (capacity <= 0 || length < 0) return -1;
  int units = 0;
  if (length > 0) {
    units = ::MultiByteToWideChar(static_cast<UINT>(code_page),
                                  MB_ERR_INVALID_CHARS, bytes, length, out,
                                  capacity - 1);
    if (units <= 0) {
      out[0] = 0;
      return -1;
    }
  }
  out[units] = 0;
  return units;
}

bool Win32Env::Resolve(const char* text, FilePath* path) {
  return ResolveInCodePage(text, CP_ACP, path);
}

PathKind Win32Env::StatusOf(const FilePath& path, int64_t* size) {
  if (size != NULL) *size = 0;
  const WCHAR* name = path.wide();
  if (name == NULL) return Failed(kOtherKind, ERROR_INVALID_NAME);
  WIN32_FILE_ATTRIBUTE_DATA status;
  if (!::GetFileAttributesExW(name, GetFileExInfoStandard, &status)) {
    DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? kMissing
               : Failed(kOtherKind, error);
  }
  if ((status.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return kFolder;
  }
  if ((status.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    return kOtherKind;
  }
  if (size != NULL) {
    *size = (static_cast<int64_t>(status.nFileSizeHigh) << 32) |
            status.nFileSizeLow;
  }
  return kFile;
}

File* Win32Env::OpenRead(const FilePath& path) {
  const WCHAR* name = path.wide();
  if (name == NULL) return Failed<File*>(NULL, ERROR_INVALID_NAME);
  HANDLE handle = INVALID_HANDLE_VALUE;
  Retry retry;
  for (;;) {
    handle = ::CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, NULL,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle != INVALID_HANDLE_VALUE) break;
    // A folder opens as access denied, which is not worth waiting for.
    DWORD error = ::GetLastError();
    DWORD attributes = ::GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return Failed<File*>(NULL, error);
    }
    if (!retry.Again(error)) return Failed<File*>(NULL, error);
  }
  // A device (CON, COM1) or a pipe opens too; only a disk file is read.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return Failed<File*>(NULL, ERROR_BAD_FILE_TYPE);
  }
  return reinterpret_cast<File*>(handle);
}

// Whole requests, in pieces a DWORD can count; short only at the end of the
// file or on an error. Reads and writes share the one loop.
static size_t Transfer(File* file, char* bytes, size_t count, bool write) {
  size_t done = 0;
  while (done < count) {
    DWORD piece = count - done > 0x40000000 ? 0x40000000
                                            : static_cast<DWORD>(count - done);
    DWORD moved = 0;
    BOOL ok =
        write ? ::WriteFile(AsHandle(file), bytes + done, piece, &moved, NULL)
              : ::ReadFile(AsHandle(file), bytes + done, piece, &moved, NULL);
    if (!ok) return Failed(done);
    if (moved == 0) break;
    done += moved;
  }
  return done;
}

size_t Win32Env::Read(File* file, void* bytes, size_t count) {
  return Transfer(file, static_cast<char*>(bytes), count, false);
}

size_t Win32Env::Write(File* file, const void* bytes, size_t count) {
  // WriteFile only reads the bytes.
  return Transfer(file, static_cast<char*>(const_cast<void*>(bytes)), count,
                  true);
}

bool Win32Env::Sync(File* file) {
  return ::FlushFileBuffers(AsHandle(file)) != 0 || Failed(false);
}

bool Win32Env::Close(File* file) {
  return ::CloseHandle(AsHandle(file)) != 0 || Failed(false);
}

void Win32Env::MakeFolder(const FilePath& path) {
  if (path.wide() == NULL) {
    Failed(0, ERROR_INVALID_NAME);
  } else if (!::CreateDirectoryW(path.wide(), NULL) &&
             ::GetLastError() != ERROR_ALREADY_EXISTS) {
    Failed(0);
  }
}

File* Win32Env::CreateNew(const FilePath& path) {
  if (path.wide() == NULL) return Failed<File*>(NULL, ERROR_INVALID_NAME);
  HANDLE handle = INVALID_HANDLE_VALUE;
  Retry retry;
  DWORD error;
  do {
    handle = ::CreateFileW(path.wide(), GENERIC_WRITE, 0, NULL, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    error = ::GetLastError();
  } while (handle == INVALID_HANDLE_VALUE && retry.Again(error));
  if (handle == INVALID_HANDLE_VALUE) return Failed<File*>(NULL, error);
  return reinterpret_cast<File*>(handle);
}

namespace {

// A rename, flushed before it returns, retried past scanners.
bool Move(const WCHAR* from, const WCHAR* to, DWORD flags) {
  Retry retry;
  DWORD error;
  do {
    if (::MoveFileExW(from, to, flags | MOVEFILE_WRITE_THROUGH)) return true;
    error = ::GetLastError();
  } while (retry.Again(error));
  return Failed(false, error);
}

// The rename that replaces: the new file takes the security of a new file
// in the folder and none of the old one's streams.
bool MoveReplacing(const WCHAR* from, const WCHAR* target) {
  return Move(from, target, MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

bool Win32Env::Rename(const FilePath& from, const FilePath& to) {
  if (from.wide() == NULL || to.wide() == NULL) {
    return Failed(false, ERROR_INVALID_NAME);
  }
  return Move(from.wide(), to.wide(), 0);
}

namespace {

bool Exists(const WCHAR* path) {
  return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

ReplaceFileCall g_replaceFileForTests;

// ReplaceFile's error code, 0 on success.
DWORD CallReplaceFile(const WCHAR* target, const WCHAR* from,
                      const WCHAR* old_copy) {
  if (g_replaceFileForTests != NULL) {
    return g_replaceFileForTests(target, from, old_copy);
  }
  if (::ReplaceFileW(
          target, from, old_copy,
          REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, NULL,
          NULL)) {
    return 0;
  }
  return ::GetLastError();
}

// Respells the file name of path as the disk holds it, read from the file
// that handle has open, so that a replace that removes the old file before
// the new one takes its name (wine's) keeps the name's case. Path stays as
// it is where the name cannot be read, or its final path does not fit
// (through a drive that names a long folder).
const DWORD kHeldPath = 1400;  // units: any path a command takes, and more
void SpellAsOnDisk(HANDLE file, WCHAR* path) {
  size_t length = 0, name = 0;
  for (; path[length] != 0; ++length) {
    WCHAR unit = path[length];
    if (unit == '\\' || unit == '/' || unit == ':') name = length + 1;
  }
  // The file's full path as the system holds it, \\?\C:\... and the like.
  WCHAR held[kHeldPath];
  const DWORD capacity = kHeldPath;
  DWORD got = ::GetFinalPathNameByHandleW(
      file, held, capacity, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  size_t units = length - name;
  // Only another spelling of the same name: the same units, ASCII case
  // folded, after the final path's last separator.
  bool same = got > units && got < capacity && held[got - units - 1] == '\\';
  const WCHAR* found = held + got - units;
  for (size_t i = 0; same && i < units; ++i) {
    WCHAR a = found[i], b = path[name + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<WCHAR>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<WCHAR>(b - 'A' + 'a');
    same = a == b;
  }
  if (same) memcpy(path + name, found, units * sizeof(WCHAR));
}

}  // namespace

void SetReplaceFileForTests(ReplaceFileCall call) {
  g_replaceFileForTests = call;
}

// ReplaceFile keeps the old file's security, owner, streams, object ID,
// compression and encryption, which a rename drops. It is given old_copy
// as the backup's name: without one, wine moves the old file to a name of
// its own choosing first, which a stop would leave behind. Its error codes
// do not say what it left everywhere (wine's removes the old file before
// it moves the new one and then reports ERROR_UNABLE_TO_MOVE_REPLACEMENT),
// so what happened is read from the disk after each failure.
bool Win32Env::Replace(const FilePath& from_path, const FilePath& target_path,
                       const FilePath& old_copy_path) {
  const WCHAR* from = from_path.wide();
  const WCHAR* old_copy = old_copy_path.wide();
  if (from == NULL || target_path.wide() == NULL || old_copy == NULL) {
    return Failed(false, ERROR_INVALID_NAME);
  }
  DWORD old = ::GetFileAttributesW(target_path.wide());
  if (old == INVALID_FILE_ATTRIBUTES) {
    return MoveReplacing(from, target_path.wide());
  }
  // A read-only file or a folder refuses at once: no reason to wait.
  if ((old & FILE_ATTRIBUTE_READONLY) != 0) {
    return Failed(false, ERROR_FILE_READ_ONLY);
  }
  if ((old & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Failed(false, ERROR_ACCESS_DENIED);
  }
  // Hidden and system set here too: not every ReplaceFile passes them on.
  // The new file has the archive attribute already, as any file just
  // written, which tells a backup that its content changed.
  DWORD kept = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  if (kept != 0 && !::SetFileAttributesW(from, kept | FILE_ATTRIBUTE_ARCHIVE)) {
    return Failed(false);
  }
  // The target in a copy of its own, for its name respelled: the path
  // stays as the command resolved it.
  WideCopy target(target_path.wide());
  if (target.text() == NULL) return Failed(false, ERROR_NOT_ENOUGH_MEMORY);
  Retry retry;
  for (;;) {
    // The old file must be free to go first: a ReplaceFile that fails on it
    // (wine's) may leave a file of its own beside it. The probe's handle
    // tells the name's spelling too.
    HANDLE probe =
        ::CreateFileW(target.text(), DELETE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD error = ::GetLastError();
    if (probe != INVALID_HANDLE_VALUE) {
      SpellAsOnDisk(probe, target.text());
      ::CloseHandle(probe);
      error = CallReplaceFile(target.text(), from, old_copy);
    }
    bool done;
    if (error == 0) {
      done = true;
    } else if (!Exists(from)) {
      // The new file gone: in place after all, or lost.
      done = Exists(target.text()) || Failed(false, error);
    } else if (!Exists(target.text())) {
      // The old file gone (ERROR_UNABLE_TO_MOVE_REPLACEMENT and _2): the
      // new one only has to take its name.
      done = MoveReplacing(from, target.text());
    } else {
      // Both in place. The old file could not be removed, or someone has
      // either open for a moment: worth another try.
      if (error == ERROR_UNABLE_TO_REMOVE_REPLACED) {
        error = ERROR_SHARING_VIOLATION;
      }
      if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) {
        if (retry.Again(error)) continue;
        return Failed(false, error);
      }
      // A file system or share where ReplaceFile cannot work.
      done = MoveReplacing(from, target.text());
    }
    if (!done) return false;  // its cause recorded
    ::DeleteFileW(old_copy);
    return true;
  }
}

void Win32Env::Remove(const FilePath& path) {
  if (path.wide() == NULL) return;
  Retry retry;
  while (!::DeleteFileW(path.wide()) && retry.Again()) {
  }
}

FileError Win32Env::LastFileError() { return g_fileError; }

// Opened as the load opens it, then as the replace needs it: another
// program that holds it unshared stops either.
FileFailure Win32Env::LookAtFile(const FilePath& path) {
  const WCHAR* name = path.wide();
  if (name == NULL) return kFailOther;
  DWORD attributes = ::GetFileAttributesW(name);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return kFailReadOnly;
  }
  const DWORD access[2] = {GENERIC_READ, DELETE};
  const DWORD share[2] = {
      FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};
  for (int i = 0; i < 2; ++i) {
    HANDLE handle = ::CreateFileW(name, access[i], share[i], NULL,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE) return FailureOf(::GetLastError());
    ::CloseHandle(handle);
  }
  return kNoFailure;
}

namespace {

// Cuts a resolved path's own copy after its last separator, to the folder
// that holds its name (C:\\ stays a root); null where it has none.
WCHAR* FolderIn(WideCopy* copy) {
  WCHAR* text = copy->text();
  if (text == NULL) return NULL;
  size_t cut = 0;
  for (size_t i = 0; text[i] != 0; ++i) {
    if (text[i] == '\\' || text[i] == '/') cut = i;
  }
  if (cut == 0) return NULL;
  text[cut + 1] = 0;
  return text;
}

}  // namespace

int64_t Win32Env::FreeBytes(const FilePath& path) {
  WideCopy name(path.wide());
  WCHAR* folder = FolderIn(&name);
  ULARGE_INTEGER available;
  if (folder == NULL || !::GetDiskFreeSpaceExW(folder, &available, NULL, NULL))
    return -1;
  return static_cast<int64_t>(available.QuadPart);
}
// A folder's entries reach the disk through FlushFileBuffers on a handle
// to the folder itself, which only a handle opened for writing with backup
// semantics allows; a file system that refuses it (FAT, some shares) writes
// them when it will.
void Win32Env::SyncFolder(const FilePath& path) {
  WideCopy name(path.wide());
  WCHAR* text = FolderIn(&name);
  if (text == NULL) return;
  HANDLE folder =
      ::CreateFileW(text, GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (folder == INVALID_HANDLE_VALUE) return;
  ::FlushFileBuffers(folder);
  ::CloseHandle(folder);
}

int32_t Win32Env::NameLength(const char* name, int32_t length) {
  return WideUnits(name, length, CP_ACP);
}

// The lock takes the full path that the file calls take, so that two
// spellings of one file share it.
FileLock* Win32Env::LockFile(const FilePath& path, int wait_ms) {
  if (path.wide() == NULL) return Failed<FileLock*>(NULL, ERROR_INVALID_NAME);
  FileLock* lock = LockFileWin32(path.wide(), wait_ms);
  return lock != NULL ? lock : Failed<FileLock*>(NULL);
}

void Win32Env::UnlockFile(FileLock* lock) { UnlockFileWin32(lock); }

int64_t Win32Env::Now() { return _time64(NULL); }

void BreakDownUtc(int64_t seconds, CalendarTime* out) {
  __time64_t t = seconds;
  struct tm* parts = _gmtime64(&t);
  if (parts == NULL) {
    out->year = 1970;
    out->month = 1;
    out->day = 1;
    out->hour = out->minute = out->second = 0;
    return;
  }
  out->year = parts->tm_year + 1900;
  out->month = parts->tm_mon + 1;
  out->day = parts->tm_mday;
  out->hour = parts->tm_hour;
  out->minute = parts->tm_min;
  out->second = parts->tm_sec;
}

}  // namespace zivra
