// The native build's environment: POSIX files and the C library's heap, so
// that unit tests run against real temporary folders. Installer global memory
// and the registry do not exist here: global memory is plain heap memory, and
// the registry is an empty Software key. Tests that need more install an Env
// of their own (port/fake_env.h).
//
// Paths are installer texts, so backslashes are mapped to slashes here and
// nowhere else.
#include "port/calendar.h"
#include "port/env.h"
#include "port/file_path.h"

#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

namespace zivra {

namespace {

FILE* AsFile(File* file) { return reinterpret_cast<FILE*>(file); }

FileError g_fileError;

FileFailure FailureOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return kFailNotFound;
    case EACCES:
    case EPERM:
      return kFailDenied;
    case EBUSY:
    case ETXTBSY:
      return kFailInUse;
    case EROFS:
      return kFailReadOnly;
    case ENOSPC:
    case EDQUOT:
      return kFailDiskFull;
    case EWOULDBLOCK:
      return kFailLocked;
    default:
      return kFailOther;
  }
}

// Records errno as the cause of the call that failed; gives failed.
template <typename T>
T Failed(T failed, int error = errno) {
  g_fileError.failure = FailureOf(error);
  g_fileError.code = static_cast<uint32_t>(error);
  return failed;
}

// Copies path into out with every backslash turned into a slash.
bool HostPath(const char* path, char* out, size_t capacity) {
  size_t n = strlen(path);
  if (n + 1 > capacity) return false;
  for (size_t i = 0; i <= n; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  return true;
}

// The folder of a host path, into out (as large as host's buffer).
void FolderOf(const char* host, char* out) {
  const char* slash = strrchr(host, '/');
  size_t end = slash == nullptr ? 0 : static_cast<size_t>(slash - host) + 1;
  if (end == 0) {
    strcpy(out, ".");
    return;
  }
  if (end > 1) --end;  // without the slash, but "/" stays
  memcpy(out, host, end);
  out[end] = '\0';
}

// Brings the names in the folder of host to the disk; the outcome is not
// reported, since the content is in place already.
void SyncFolderOf(const char* host) {
  char folder[4096];
  FolderOf(host, folder);
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

class PosixEnv final : public Env {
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
  bool ReadsDeviceNames() override { return false; }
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

PosixEnv g_posixEnv;

}  // namespace

Env* g_env = &g_posixEnv;

Env* Env::Default() { return &g_posixEnv; }

void* PosixEnv::Malloc(size_t size) { return malloc(size); }
void PosixEnv::Free(void* block) { free(block); }

void* PosixEnv::GlobalAllocZeroed(uint32_t size) { return calloc(1, size); }
void PosixEnv::GlobalFree(void* block) { free(block); }

long PosixEnv::OpenSoftwareKey(RegKey* key) {
  *key = this;
  return kRegSuccess;
}

long PosixEnv::EnumSubkey(RegKey, uint32_t, TextForm, void*, uint32_t*) {
  return kRegNoMoreItems;
}

void PosixEnv::CloseKey(RegKey) {}

namespace {

int g_nativeCodePage = 1252;

// Converts in_bytes bytes from one iconv code set to another into out;
// the number of bytes written, or -1 when a character has no form there,
// the input ends inside a character or the output does not fit. An input
// that ends inside a character sets *incomplete.
long Convert(const char* to, const char* from, const void* in, size_t in_bytes,
             void* out, size_t out_bytes, bool* incomplete = nullptr) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  char* in_at = static_cast<char*>(const_cast<void*>(in));
  char* out_at = static_cast<char*>(out);
  size_t out_left = out_bytes;
  size_t done = iconv(cd, &in_at, &in_bytes, &out_at, &out_left);
  if (incomplete != nullptr)
    *incomplete = done == static_cast<size_t>(-1) && errno == EINVAL;
  // No reversible conversion may be counted: glibc counts replaced ones.
  bool ok = done == 0 && in_bytes == 0;
  // A converter that composes characters (1258) still holds the last one.
  if (ok) ok = iconv(cd, nullptr, nullptr, &out_at, &out_left) == 0;
  iconv_close(cd);
  return ok ? static_cast<long>(out_bytes - out_left) : -1;
}

void CodeSetName(int code_page, char* name, size_t capacity) {
  snprintf(name, capacity, "CP%d",
           code_page == kAnsiCodePage ? g_nativeCodePage : code_page);
}

bool IsDoubleByte(int code_page) {
  if (code_page == kAnsiCodePage) code_page = g_nativeCodePage;
  return code_page == 932 || code_page == 936 || code_page == 949 ||
         code_page == 950;
}

}  // namespace

void SetNativeCodePage(int code_page) { g_nativeCodePage = code_page; }

int PosixEnv::AnsiCodePage() { return g_nativeCodePage; }

bool PosixEnv::IsLeadByte(unsigned char byte) {
  if (byte < 0x80) return false;
  char name[16];
  CodeSetName(kAnsiCodePage, name, sizeof name);
  char in = static_cast<char>(byte);
  char out[8];
  bool incomplete = false;
  Convert("UTF-16LE", name, &in, 1, out, sizeof out, &incomplete);
  return incomplete;
}

int32_t PosixEnv::ToWide(int code_page, const char* bytes, int32_t length,
                         WChar* out, int32_t capacity) {
  if (capacity <= 0 || length < 0) return -1;
  char name[16];
  CodeSetName(code_page, name, sizeof name);
  long written =
      length == 0
          ? 0
          : Convert("UTF-16LE", name, bytes, static_cast<size_t>(length), out,
                    (static_cast<size_t>(capacity) - 1) * sizeof(WChar));
  if (written < 0) {
    out[0] = 0;
    return -1;
  }
  int32_t units =
      static_cast<int32_t>(written / static_cast<long>(sizeof(WChar)));
  out[units] = 0;
  return units;
}

int32_t PosixEnv::FromWide(int code_page, const WChar* wide, char* out,
                           int32_t capacity) {
  if (capacity <= 0) return -1;
  out[0] = '\0';
  int32_t units = 0;
  while (wide[units] != 0) ++units;
  if (units == 0) return 0;
  char name[16];
  CodeSetName(code_page, name, sizeof name);
  size_t wide_bytes = static_cast<size_t>(units) * sizeof(WChar);
  long bytes = Convert(name, "UTF-16LE", wide, wide_bytes, out,
                       static_cast<size_t>(capacity) - 1);
  // iconv takes some characters one way only (under 932, U+00A5 becomes
  // 5C, which reads back as a backslash): only a round trip proves the form.
  bool exact = bytes >= 0;
  if (exact) {
    WChar* back = static_cast<WChar*>(malloc(wide_bytes));
    exact = back != nullptr &&
            Convert("UTF-16LE", name, out, static_cast<size_t>(bytes), back,
                    wide_bytes) == static_cast<long>(wide_bytes) &&
            memcmp(back, wide, wide_bytes) == 0;
    free(back);
  }
  // In a single-byte code page a character with no form of its own may come
  // out as a base letter and a combining mark (1258's ế); Windows refuses it.
  if (exact && !IsDoubleByte(code_page)) {
    long characters = 0;
    for (int32_t i = 0; i < units; ++i) {
      characters += wide[i] < 0xDC00 || wide[i] > 0xDFFF;
    }
    exact = bytes == characters;
  }
  if (!exact) {
    out[0] = '\0';
    return -1;
  }
  out[bytes] = '\0';
  return static_cast<int32_t>(bytes);
}

// The calls take the text itself: POSIX needs no other form of it.
bool PosixEnv::Resolve(const char* text, FilePath* path) {
  path->Set(text, nullptr, nullptr);
  return true;
}

PathKind PosixEnv::StatusOf(const FilePath& resolved, int64_t* size) {
  const char* path = resolved.text();
  if (size != nullptr) *size = 0;
  char host[4096];
  struct stat status;
  if (!HostPath(path, host, sizeof host)) {
    return Failed(kOtherKind, ENAMETOOLONG);
  }
  if (stat(host, &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? kMissing : Failed(kOtherKind);
  }
  if (S_ISDIR(status.st_mode)) return kFolder;
  if (!S_ISREG(status.st_mode)) return kOtherKind;
  if (size != nullptr) *size = status.st_size;
  return kFile;
}

File* PosixEnv::OpenRead(const FilePath& resolved) {
  const char* path = resolved.text();
  char host[4096];
  if (!HostPath(path, host, sizeof host)) return Failed(nullptr, ENAMETOOLONG);
  // Without waiting: a pipe's open would wait for a writer. What opened is
  // then asked what it is, so that nothing can take its place meanwhile.
  int fd = open(host, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Failed(nullptr);
  struct stat status;
  FILE* file = nullptr;
  int error = EINVAL;  // no regular file
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) {
    file = fdopen(fd, "rb");
    error = errno;
  }
  if (file == nullptr) {
    close(fd);
    return Failed(nullptr, error);
  }
  return reinterpret_cast<File*>(file);
}

size_t PosixEnv::Read(File* file, void* bytes, size_t count) {
  size_t done = fread(bytes, 1, count, AsFile(file));
  return done < count && ferror(AsFile(file)) ? Failed(done) : done;
}

size_t PosixEnv::Write(File* file, const void* bytes, size_t count) {
  size_t done = fwrite(bytes, 1, count, AsFile(file));
  return done < count ? Failed(done) : done;
}

bool PosixEnv::Sync(File* file) {
  if (fflush(AsFile(file)) != 0) return Failed(false);
  return fsync(fileno(AsFile(file))) == 0 || Failed(false);
}

bool PosixEnv::Close(File* file) {
  return fclose(AsFile(file)) == 0 || Failed(false);
}

void PosixEnv::MakeFolder(const FilePath& resolved) {
  const char* path = resolved.text();
  char host[4096];
  if (!HostPath(path, host, sizeof host)) {
    Failed(0, ENAMETOOLONG);
    return;
  }
  if (mkdir(host, 0777) != 0) {
    if (errno != EEXIST) Failed(0);
    return;
  }
  // The new name reaches the disk with its parent folder.
  size_t length = strlen(host);
  while (length > 1 && host[length - 1] == '/') host[--length] = '\0';
  SyncFolderOf(host);
}

File* PosixEnv::CreateNew(const FilePath& resolved) {
  const char* path = resolved.text();
  char host[4096];
  if (!HostPath(path, host, sizeof host)) return Failed(nullptr, ENAMETOOLONG);
  // 0666 less the umask, as any new file; Replace passes the permission
  // bits of a file it replaces on.
  int fd = open(host, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Failed(nullptr);
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    int error = errno;
    close(fd);
    unlink(host);
    return Failed(nullptr, error);
  }
  return reinterpret_cast<File*>(file);
}

bool PosixEnv::Rename(const FilePath& from_path, const FilePath& to_path) {
  const char* from = from_path.text();
  const char* to = to_path.text();
  char old_name[4096], new_name[4096];
  if (!HostPath(from, old_name, sizeof old_name) ||
      !HostPath(to, new_name, sizeof new_name)) {
    return Failed(false, ENAMETOOLONG);
  }
  return rename(old_name, new_name) == 0 || Failed(false);
}

namespace {

// The path of the file that host names through any symbolic links, into
// out (4096 bytes); host itself when it is no link. False on a loop or a
// path too long. *found says whether a file is there, with its status in
// *status: the last lstat's, which for a name that is no link is stat's.
bool FollowLinks(const char* host, char* out, struct stat* status,
                 bool* found) {
  const size_t kCapacity = 4096;
  size_t length = strlen(host);
  if (length + 1 > kCapacity) return false;
  memcpy(out, host, length + 1);
  for (int hops = 0; hops < 40; ++hops) {
    *found = lstat(out, status) == 0;
    if (!*found || !S_ISLNK(status->st_mode)) return true;
    char link[4096];
    ssize_t n = readlink(out, link, sizeof link - 1);
    if (n < 0) return false;
    link[n] = '\0';
    // A relative link is relative to the link's own folder.
    const char* slash = strrchr(out, '/');
    size_t folder = link[0] == '/' || slash == nullptr
                        ? 0
                        : static_cast<size_t>(slash - out) + 1;
    if (folder + static_cast<size_t>(n) + 1 > kCapacity) return false;
    memcpy(out + folder, link, static_cast<size_t>(n) + 1);
  }
  return false;
}

}  // namespace

// A symbolic link at target stays: the file it names is replaced, which
// works where both lie on one file system.
bool PosixEnv::Replace(const FilePath& from_path, const FilePath& target_path,
                       const FilePath&) {
  const char* from = from_path.text();
  const char* target = target_path.text();
  char host_from[4096], host_target[4096], to[4096];
  struct stat old;
  bool found = false;
  if (!HostPath(from, host_from, sizeof host_from) ||
      !HostPath(target, host_target, sizeof host_target) ||
      !FollowLinks(host_target, to, &old, &found)) {
    return Failed(false, ENAMETOOLONG);
  }
  if (found && S_ISREG(old.st_mode)) {
    if (chmod(host_from, old.st_mode & 0777) != 0) return Failed(false);
    // Only root can give a file away; others keep their own as before.
    if (geteuid() == 0 && (old.st_uid != 0 || old.st_gid != getegid()) &&
        chown(host_from, old.st_uid, old.st_gid) != 0) {
      return Failed(false);
    }
  }
  if (rename(host_from, to) != 0) return Failed(false);
  // The new name reaches the disk with the folder. The content is in place
  // already, so a failure here does not make the replace a failed one.
  SyncFolderOf(to);
  return true;
}

void PosixEnv::Remove(const FilePath& resolved) {
  const char* path = resolved.text();
  char host[4096];
  if (HostPath(path, host, sizeof host)) unlink(host);
}

FileError PosixEnv::LastFileError() { return g_fileError; }

// A file is read through an open, and replaced by a rename in its folder.
FileFailure PosixEnv::LookAtFile(const FilePath& resolved) {
  const char* path = resolved.text();
  char host[4096], folder[4096];
  if (!HostPath(path, host, sizeof host)) return kFailOther;
  int fd = open(host, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailureOf(errno);
  close(fd);
  FolderOf(host, folder);
  return access(folder, W_OK) == 0 ? kNoFailure : FailureOf(errno);
}

int64_t PosixEnv::FreeBytes(const FilePath& resolved) {
  const char* path = resolved.text();
  char host[4096], folder[4096];
  if (!HostPath(path, host, sizeof host)) return -1;
  FolderOf(host, folder);
  struct statvfs status;
  if (statvfs(folder, &status) != 0) return -1;
  return static_cast<int64_t>(status.f_bavail) *
         static_cast<int64_t>(status.f_frsize);
}
void PosixEnv::SyncFolder(const FilePath& resolved) {
  const char* path = resolved.text();
  char host[4096];
  if (HostPath(path, host, sizeof host)) SyncFolderOf(host);
}

// Names pass to the system as the bytes they are.
int32_t PosixEnv::NameLength(const char*, int32_t length) { return length; }

namespace {

// Encodes a descriptor as a lock; 1 is the lock of a missing folder.
FileLock* LockOf(int fd) {
  return reinterpret_cast<FileLock*>(static_cast<intptr_t>(fd) + 2);
}
int DescriptorOf(FileLock* lock) {
  return static_cast<int>(reinterpret_cast<intptr_t>(lock) - 2);
}
FileLock* const kNothingToLock = reinterpret_cast<FileLock*>(1);

int64_t MonotonicMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

// The lock of a file is an advisory flock on its folder, which leaves no
// lock file behind; all files of one folder share it. A missing folder
// holds no file to protect: writers make the folders before they lock.
FileLock* PosixEnv::LockFile(const FilePath& resolved, int wait_ms) {
  const char* path = resolved.text();
  char host[4096], folder[4096];
  if (!HostPath(path, host, sizeof host)) {
    return Failed<FileLock*>(nullptr, ENAMETOOLONG);
  }
  FolderOf(host, folder);
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return errno == ENOENT || errno == ENOTDIR ? kNothingToLock
                                               : Failed<FileLock*>(nullptr);
  }
  // flock cannot wait for a bounded time, so it is polled.
  int64_t deadline = MonotonicMs() + (wait_ms > 0 ? wait_ms : 0);
  long pause_us = 500;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockOf(fd);
    if ((errno != EWOULDBLOCK && errno != EINTR) || MonotonicMs() >= deadline) {
      int error = errno == EINTR ? EWOULDBLOCK : errno;
      close(fd);
      return Failed<FileLock*>(nullptr, error);
    }
    usleep(static_cast<useconds_t>(pause_us));
    if (pause_us < 8000) pause_us *= 2;
  }
}

void PosixEnv::UnlockFile(FileLock* lock) {
  if (lock == kNothingToLock || lock == nullptr) return;
  close(DescriptorOf(lock));  // releases the flock
}

int64_t PosixEnv::Now() { return static_cast<int64_t>(time(nullptr)); }

void BreakDownUtc(int64_t seconds, CalendarTime* out) {
  time_t t = static_cast<time_t>(seconds);
  struct tm parts;
  if (gmtime_r(&t, &parts) == nullptr) memset(&parts, 0, sizeof parts);
  out->year = parts.tm_year + 1900;
  out->month = parts.tm_mon + 1;
  out->day = parts.tm_mday;
  out->hour = parts.tm_hour;
  out->minute = parts.tm_min;
  out->second = parts.tm_sec;
}

}  // namespace zivra
