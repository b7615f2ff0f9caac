// The platform behind one interface. Env's virtual operations are the only
// way the module reaches memory, the installer's global memory, the registry,
// files and the clock. Env::Default() is the platform's own environment
// (env_win32.cc in the shipped DLL, env_posix.cc in the native build); tests
// install an Env of their own in g_env to script the registry or make file
// operations fail.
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

// Longest temporary file name CreateTemp writes, NUL included.
const int kTempPathCapacity = 1100;

// How long an operation waits for the lock of its file.
const int kFileLockWaitMs = 30000;

typedef void* RegKey;
struct File;
struct FileLock;

struct CalendarTime {
  int year;    // e.g. 2008
  int month;   // 1 to 12
  int day;     // 1 to 31
  int hour;
  int minute;
  int second;
};

class Env {
 public:
  static Env* Default();

  // The heap every module block comes from.
  virtual void* Malloc(size_t size);
  virtual void Free(void* block);

  // Installer stack entries: fixed, zero-filled global memory blocks.
  virtual void* GlobalAllocZeroed(uint32_t size);
  virtual void GlobalFree(void* block);
  // Copies at most capacity - 1 bytes and always ends with a NUL.
  virtual void CopyTextBounded(char* to, const char* from, int capacity);
  virtual int TextLength(const char* text);

  // HKEY_CURRENT_USER\Software, read only.
  virtual long OpenSoftwareKey(RegKey* key);
  virtual long EnumSubkey(RegKey key, uint32_t index, char* name,
                          uint32_t* capacity);
  virtual void CloseKey(RegKey key);

  // --- the system's ANSI code page: what the Unicode builds convert their
  // texts to, and what tells the folder walk where a character ends.
  virtual int AnsiCodePage();
  // True when byte starts a two-byte character.
  virtual bool IsLeadByte(unsigned char byte);
  // Exact conversions only: no best-fit or default characters. WideToAnsi
  // converts a NUL-terminated text into out, at most capacity bytes with the
  // NUL; AnsiToWide converts length bytes into out, at most capacity units
  // with the NUL, and gives the number of units or -1. Both fail when a
  // character has no form on the other side or the result does not fit.
  virtual bool WideToAnsi(const WChar* wide, char* out, int capacity);
  virtual int AnsiToWide(const char* bytes, int32_t length, WChar* out,
                         int capacity);
  // The registry walk of the Unicode builds: names as the registry holds
  // them, capacity counted in units.
  virtual long EnumSubkeyWide(RegKey key, uint32_t index, WChar* name,
                              uint32_t* capacity);

  // Files. Paths are the installer's byte texts.
  // Size from the file-status query, or -1 when the query fails.
  virtual int64_t FileStatusSize(const char* path);
  // Binary read; others may read the file meanwhile but not write it.
  virtual File* OpenRead(const char* path);
  virtual size_t Read(File* file, void* bytes, size_t count);
  virtual size_t Write(File* file, const void* bytes, size_t count);
  // Flushes the run-time's buffers and the system's to the disk.
  virtual bool Sync(File* file);
  virtual bool Close(File* file);
  // One-level folder creation; the outcome is not reported.
  virtual void MakeFolder(const char* path);
  // Creates target's temporary file, new and unshared, for writing: its name
  // (stored in temp_path, kTempPathCapacity bytes) is fixed by target and
  // lies beside it, so a file that a killed writer left there is removed
  // first. The caller holds target's lock. Null on failure.
  virtual File* CreateTemp(const char* target, char* temp_path);
  // Puts temp in target's place once temp is complete. The new file keeps
  // what the old one had: its attributes on Windows, its permission bits on
  // POSIX (a new file gets the umask's).
  virtual bool Replace(const char* temp, const char* target);
  virtual void Remove(const char* path);

  // --- one file at a time across processes
  // Takes the system-wide lock of the file at path, waiting at most wait_ms
  // for whoever holds it: every process that uses this module (installers
  // of each target, the tool) takes the same one for the same file. A lock
  // whose holder was killed is taken over. Null on a timeout or when no
  // lock can be made. Not re-entrant: one lock per file and thread.
  virtual FileLock* LockFile(const char* path, int wait_ms);
  virtual void UnlockFile(FileLock* lock);

  // Seconds since 1 January 1970 UTC.
  virtual int64_t Now();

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

// Standard input and output carry bytes as they are (no CR LF translation).
void UseBinaryStandardStreams();

// Calendar time in UTC, whatever the local time zone.
void BreakDownUtc(int64_t seconds, CalendarTime* out);

}  // namespace zivra

#endif  // ZIVRA_PORT_ENV_H_
