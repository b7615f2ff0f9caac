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

namespace zivra {

// Registry statuses the module tells apart.
const long kRegSuccess = 0;
const long kRegMoreData = 234;     // ERROR_MORE_DATA: the name did not fit
const long kRegNoMoreItems = 259;  // ERROR_NO_MORE_ITEMS

// Longest temporary file name CreateTemp writes, NUL included.
const int kTempPathCapacity = 1100;

typedef void* RegKey;
struct File;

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
  // Creates a new, unshared file for writing in the folder of target and
  // stores its name in temp_path (kTempPathCapacity bytes). Null on failure.
  virtual File* CreateTemp(const char* target, char* temp_path);
  // Puts temp in target's place once temp is complete.
  virtual bool Replace(const char* temp, const char* target);
  virtual void Remove(const char* path);

  // Seconds since 1 January 1970 UTC.
  virtual int64_t Now();

 protected:
  // Trivial, so the platform's Env outlives every object that uses it.
  ~Env() = default;
};

// The environment in use; Env::Default() unless a test installed another.
extern Env* g_env;

// Standard input and output carry bytes as they are (no CR LF translation).
void UseBinaryStandardStreams();

// Calendar time in UTC, whatever the local time zone.
void BreakDownUtc(int64_t seconds, CalendarTime* out);

}  // namespace zivra

#endif  // ZIVRA_PORT_ENV_H_
