// FakeEnv: the platform with seams for tests, in both builds. It counts and
// checks installer global memory, serves an in-memory HKCU\Software whose
// enumeration statuses a test scripts, can make any step of reading or
// writing a file fail, records folder requests, and can fix the clock.
// Everything it does not fake goes to the platform's own Env.
#ifndef ZIVRA_PORT_FAKE_ENV_H_
#define ZIVRA_PORT_FAKE_ENV_H_

#include <map>
#include <string>
#include <vector>

#include "port/env.h"

namespace zivra {

class FakeEnv : public Env {
 public:
  FakeEnv();   // installs itself in g_env
  ~FakeEnv();  // puts the previous Env back

  // --- heap
  void* Malloc(size_t size) override;
  void Free(void* block) override;
  // Malloc of this many bytes or more fails.
  size_t fail_malloc_from = static_cast<size_t>(-1);
  // When above 0: the fail_malloc_at-th Malloc call from now fails, once;
  // the count then stays 0. Every call counts, failed ones included.
  int fail_malloc_at = 0;
  int malloc_calls = 0;
  int malloc_failures = 0;  // calls that returned null, for either reason
  size_t live_heap_bytes = 0;
  size_t peak_heap_bytes = 0;

  // --- installer global memory
  void* GlobalAllocZeroed(uint32_t size) override;
  void GlobalFree(void* block) override;
  // Makes a stack entry as an installer does and returns it.
  void* NewEntry(const std::string& text, uint32_t text_capacity = 1024);
  // The same for a Unicode installer; the capacity counts units.
  typedef std::basic_string<WChar> WString;
  void* NewEntry(const WString& text, uint32_t text_capacity = 1024);
  bool fail_global_alloc = false;
  std::map<void*, uint32_t> live_blocks;  // block -> size
  int global_frees = 0;
  int bad_global_frees = 0;  // blocks freed twice or never allocated here

  // --- registry
  struct Subkey {
    std::string name;  // as the byte variant gives it
    long status;       // what EnumSubkey answers at this index
    WString wide;      // as the registry holds it, kUtf16
  };
  long EnumSubkey(RegKey key, uint32_t index, TextForm form, void* name,
                  uint32_t* capacity) override;
  long OpenSoftwareKey(RegKey* key) override;
  void CloseKey(RegKey key) override;
  void AddSubkey(const std::string& name, long status = kRegSuccess);
  // A name with characters outside ASCII: the byte variant sees '?' there.
  void AddSubkeyWide(const WString& wide, long status = kRegSuccess);
  std::vector<Subkey> subkeys;
  long open_status = kRegSuccess;
  // Past the last subkey: kRegNoMoreItems, or a status a test chooses.
  long status_past_end = kRegNoMoreItems;
  int open_keys = 0;
  int enum_calls = 0;

  // --- files
  // The module's platform, Windows, reads them, unless a test says not.
  bool ReadsDeviceNames() override { return reads_device_names; }
  bool reads_device_names = true;
  PathKind Kind(const char* path, int64_t* size) override;
  File* OpenRead(const char* path) override;
  size_t Read(File* file, void* bytes, size_t count) override;
  size_t Write(File* file, const void* bytes, size_t count) override;
  bool Sync(File* file) override;
  bool Close(File* file) override;
  void MakeFolder(const char* path) override;
  File* CreateNew(const char* path) override;
  bool Rename(const char* from, const char* to) override;
  bool Replace(const char* from, const char* target,
               const char* old_copy) override;
  void Remove(const char* path) override;
  // The cause of the last failure, faked or the platform's.
  FileError LastFileError() override;
  FileFailure LookAtFile(const char* path) override;
  int64_t FreeBytes(const char* path) override;
  // What LookAtFile answers for every file, unless kNoFailure: the
  // platform's answer.
  FileFailure look_failure = kNoFailure;
  // What FreeBytes answers, unless below -1: the platform's answer.
  int64_t free_bytes = -2;
  // What a failure that this Env fakes gives as its cause.
  FileError fault = {kFailOther, 0};
  void SyncFolder(const char* path) override;
  int32_t NameLength(const char* name, int32_t length) override;
  bool override_status_size = false;
  int64_t status_size = 0;
  bool fail_open_read = false;
  bool short_read = false;
  bool fail_create_temp = false;
  bool short_write = false;
  bool fail_sync = false;
  bool fail_close = false;  // closes the file, then reports failure
  bool fail_replace = false;  // fails with nothing moved
  // When above 0: the fail_rename_at-th Rename from now fails with nothing
  // moved, once; the count then stays 0.
  int fail_rename_at = 0;
  // How else a replace may fail, as the platform's outcomes differ.
  enum ReplaceFault {
    kReplaceWorks,
    kReplaceKeepsBoth,       // fails; old file and new copy as they were
    kReplaceLosesTarget,     // fails after the old file went to its copy
    kReplaceFailsAfterMove,  // the new file is in place, yet it fails
  };
  ReplaceFault replace_fault = kReplaceWorks;
  // Replace an existing file in steps, as on FAT and in wine: the old file
  // to its old copy's name, the new one to its name, the old copy away.
  bool two_step_replace = false;
  // When above 0: the power fails after this many steps that change the
  // disk (creating, writing, flushing, closing, renaming, removing, each
  // half of a two-step replace, making a folder): from then on every such
  // step fails and changes nothing.
  int stop_after_steps = 0;
  int steps = 0;  // taken so far
  bool make_folders = true;  // false: folder requests are only recorded
  std::vector<std::string> folders_requested;
  std::vector<std::string> temps_created;  // by CreateNew
  std::vector<std::string> folders_synced;  // paths given to SyncFolder
  int replaces = 0;

  // --- file locks: the platform's own, counted and checked, or a timeout
  FileLock* LockFile(const char* path, int wait_ms) override;
  void UnlockFile(FileLock* lock) override;
  bool lock_times_out = false;  // LockFile gives null at once
  std::vector<std::string> locks_taken;  // paths, in order
  int lock_wait_ms = -1;                 // what the last LockFile asked for
  int locks_held = 0;
  int bad_unlocks = 0;  // locks released twice or never taken
  // File steps (status, opens, replace) taken while no lock was held; the
  // status of a folder (a text that ends in a separator) is none.
  int unlocked_steps = 0;
  std::map<FileLock*, int> live_locks;

  // --- the ANSI code page: the platform's, or lead bytes a test chooses
  int AnsiCodePage() override;
  bool IsLeadByte(unsigned char byte) override;
  int32_t ToWide(int code_page, const char* bytes, int32_t length, WChar* out,
                 int32_t capacity) override;
  int32_t FromWide(int code_page, const WChar* wide, char* out,
                   int32_t capacity) override;
  // Lead bytes of a two-byte code page, as ranges; none: the platform's.
  std::vector<std::pair<unsigned char, unsigned char>> lead_byte_ranges;

  // --- clock
  int64_t Now() override;
  bool fixed_clock = false;
  int64_t now = 0;

 private:
  bool Stopped() const {
    return stop_after_steps > 0 && steps >= stop_after_steps;
  }
  void Step() { ++steps; }
  // A faked failure's result, with fault recorded as its cause.
  template <typename T>
  T Faked(T result) {
    NotePlatformError();
    last_error_ = fault;
    return result;
  }
  // Takes over a failure that the platform recorded since the last look.
  void NotePlatformError();

  Env* const platform_;  // what is not faked
  Env* previous_;
  FileError platform_error_;  // the platform's, as last seen
  FileError last_error_ = {kNoFailure, 0};
};

}  // namespace zivra

#endif  // ZIVRA_PORT_FAKE_ENV_H_
