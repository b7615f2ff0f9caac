// What a platform provides, as one interface: Env's operations are the only
// way the module reaches memory, the installer's global memory, the registry,
// files and the clock. Each platform has one class that provides them
// (Win32Env in env_win32.cc for the shipped DLL, PosixEnv in env_posix.cc
// for the native build), and Env::Default() is its one object; tests install
// an Env of their own in g_env (port/fake_env.h) to script the registry or
// make file operations fail.
#ifndef ZIVRA_PORT_ENV_H_
#define ZIVRA_PORT_ENV_H_

#include <stddef.h>
#include <stdint.h>

#include "port/wide_char.h"

namespace zivra {

// Registry statuses the module tells apart.
const long kRegSuccess = 0;
const long kRegMoreData = 234;     // ERROR_MORE_DATA: the name did not fit
const long kRegNoMoreItems = 259;  // ERROR_NO_MORE_ITEMS

// The code page number that stands for the system's ANSI code page.
const int kAnsiCodePage = 0;

// The longest name of one file or folder, in NameLength's units.
const int32_t kMaxNameLength = 255;

typedef void* RegKey;
struct File;
struct FileLock;
class FilePath;  // port/file_path.h

// What a path names.
enum PathKind {
  kMissing,  // nothing, nor a folder on the way
  kFile,     // a regular file on a disk
  kFolder,
  kOtherKind,  // a device, a pipe, or what the status query did not tell
};

// Why a file call failed, as far as the module tells causes apart.
enum FileFailure {
  kNoFailure,
  kFailNotFound,  // the file, or a folder on its path, is missing
  kFailDenied,    // access denied
  kFailInUse,     // another program has the file open
  kFailReadOnly,  // the file or its disk takes no writes
  kFailDiskFull,
  kFailLocked,  // another process held the file's lock all along
  kFailOther,
};

// The cause of a failed file call, and the system's own code for it: errno
// on POSIX, GetLastError's on Windows; the tool prints the system's words
// for the code (SystemMessage).
struct FileError {
  FileFailure failure;
  uint32_t code;
};

// The form of a text the registry gives: the ANSI code page's bytes, or the
// registry's own UTF-16 units.
enum TextForm { kBytes, kUtf16 };

class Env {
 public:
  static Env* Default();

  // The heap every module block comes from.
  virtual void* Malloc(size_t size) = 0;
  virtual void Free(void* block) = 0;

  // Installer stack entries: fixed, zero-filled global memory blocks.
  virtual void* GlobalAllocZeroed(uint32_t size) = 0;
  virtual void GlobalFree(void* block) = 0;

  // HKEY_CURRENT_USER\Software, read only.
  virtual long OpenSoftwareKey(RegKey* key) = 0;
  // The name of subkey index in the form asked for, capacity counted in
  // its units (bytes or UTF-16 units), NUL included; on success *capacity
  // is the name's length. kRegMoreData when the name does not fit.
  virtual long EnumSubkey(RegKey key, uint32_t index, TextForm form, void* name,
                          uint32_t* capacity) = 0;
  virtual void CloseKey(RegKey key) = 0;

  // --- code pages: the system's ANSI code page (kAnsiCodePage) is what the
  // Unicode builds convert their texts to, and what tells the folder walk
  // where a character ends; the tool converts to the ANSI code page it is
  // told by number.
  virtual int AnsiCodePage() = 0;
  // True when byte starts a two-byte character of the ANSI code page.
  virtual bool IsLeadByte(unsigned char byte) = 0;
  // Exact conversions only: no best-fit or default characters, and a form
  // counts only when it reads back as the units it came from. ToWide
  // converts length bytes into out, at most capacity units with the NUL;
  // FromWide converts a NUL-terminated text into out, at most capacity bytes
  // with the NUL. Both give the length written, the NUL not counted, or -1
  // when the input is not valid, a character has no form on the other side
  // or the result does not fit.
  virtual int32_t ToWide(int code_page, const char* bytes, int32_t length,
                         WChar* out, int32_t capacity) = 0;
  virtual int32_t FromWide(int code_page, const WChar* wide, char* out,
                           int32_t capacity) = 0;

  // Files. Paths are the installer's byte texts, each resolved once into
  // the form the file calls take (port/file_path.h).
  // Sets path to text and the platform's form of it; false, path's form
  // null, when the text has none (it is empty, holds bytes the code page
  // does not define or does not resolve) or memory runs out. A call given
  // such a path fails as it would on a name the system refuses.
  virtual bool Resolve(const char* text, FilePath* path) = 0;
  // Whether the file system opens a DOS device name (CON, aux.txt) in any
  // folder as the device: Windows does, POSIX does not.
  virtual bool ReadsDeviceNames() = 0;
  // What is at path; a regular file's size in *size unless size is null.
  virtual PathKind StatusOf(const FilePath& path, int64_t* size) = 0;
  // Binary read of a regular file (a device, pipe or folder does not open);
  // others may read the file meanwhile but not write it.
  virtual File* OpenRead(const FilePath& path) = 0;
  virtual size_t Read(File* file, void* bytes, size_t count) = 0;
  virtual size_t Write(File* file, const void* bytes, size_t count) = 0;
  // Flushes the run-time's buffers and the system's to the disk.
  virtual bool Sync(File* file) = 0;
  virtual bool Close(File* file) = 0;
  // One-level folder creation, on the disk once made; the outcome is not
  // reported.
  virtual void MakeFolder(const FilePath& path) = 0;
  // Creates a new file, unshared, for writing; null when one is there.
  virtual File* CreateNew(const FilePath& path) = 0;
  // Gives the file at from the name to, where no file is.
  virtual bool Rename(const FilePath& from, const FilePath& to) = 0;
  // Puts the complete file from in target's place, or at target when there
  // is none. The new file keeps what the old one had: its attributes,
  // security and streams on Windows, its permission bits (and, run as root,
  // its owner) on POSIX, where a symbolic link at target stays and the file
  // it names is replaced; on Windows a symbolic link at target is itself
  // replaced by the new file. The old file may pass through the name old_copy
  // on its way out, where a stop can leave it; it is gone once Replace
  // succeeds.
  virtual bool Replace(const FilePath& from, const FilePath& target,
                       const FilePath& old_copy) = 0;
  virtual void Remove(const FilePath& path) = 0;
  // Why the last file call that failed (a status query that could not
  // tell, an open, read, write, flush, close, rename, replace, folder
  // request or lock) failed; {kNoFailure, 0} before any did. It stays
  // until another fails: the module's file calls run on one thread.
  virtual FileError LastFileError() = 0;
  // What would stop a command from reading and replacing the regular file
  // at path, as far as the system tells without a change: kFailReadOnly,
  // kFailInUse (another program has it open so that it can be neither read
  // nor moved), kFailDenied, or kNoFailure.
  virtual FileFailure LookAtFile(const FilePath& path) = 0;
  // The bytes free for new files in the folder that holds path's name; -1
  // when the system does not tell.
  virtual int64_t FreeBytes(const FilePath& path) = 0;
  // Puts the removals and renames in the folder that holds path's name on
  // the disk, where the file system takes such a request; the outcome is
  // not reported.
  virtual void SyncFolder(const FilePath& path) = 0;
  // How long the length bytes of one name are in the units the file
  // system's limit counts (kMaxNameLength): UTF-16 units on Windows, bytes
  // on POSIX; -1 when the bytes have no form there.
  virtual int32_t NameLength(const char* name, int32_t length) = 0;

  // --- one file at a time across processes
  // Takes the system-wide lock of the file at path, waiting at most wait_ms
  // for whoever holds it: every process that uses this module (installers
  // of each target, the tool) takes the same one for the same file. A lock
  // whose holder was killed is taken over. Null on a timeout or when no
  // lock can be made. Not re-entrant: one lock per file and thread.
  virtual FileLock* LockFile(const FilePath& path, int wait_ms) = 0;
  virtual void UnlockFile(FileLock* lock) = 0;

  // Seconds since 1 January 1970 UTC.
  virtual int64_t Now() = 0;

 protected:
  // Trivial, so the platform's Env outlives every object that uses it.
  ~Env() = default;
};

#ifndef _WIN32
// The native build's stand-in for the system's ANSI code page (1252 unless
// a test chooses another), served through glibc's iconv.
void SetNativeCodePage(int code_page);
#endif

// The environment in use; Env::Default() unless a test installed another.
extern Env* g_env;

}  // namespace zivra

#endif  // ZIVRA_PORT_ENV_H_
