// FakeFiles: the platform's files and their locks, with seams: any step of
// reading or writing a file can fail, a replace can fail as the platforms'
// do or take two steps, the power can fail after a number of steps, folder
// requests and locks are recorded, and steps taken without the file's lock
// are counted.
#ifndef ZIVRA_PORT_FAKE_FILES_H_
#define ZIVRA_PORT_FAKE_FILES_H_

#include <map>
#include <string>
#include <vector>

#include "port/fake_errors.h"

namespace zivra {

class FakeFiles : public virtual FakeErrors {
 public:
  // --- files
  // The module's platform, Windows, reads them, unless a test says not.
  bool ReadsDeviceNames() override { return reads_device_names; }
  bool reads_device_names = true;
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
  FileFailure LookAtFile(const FilePath& path) override;
  int64_t FreeBytes(const FilePath& path) override;
  // What LookAtFile answers for every file, unless kNoFailure: the
  // platform's answer.
  FileFailure look_failure = kNoFailure;
  // What FreeBytes answers, unless below -1: the platform's answer.
  int64_t free_bytes = -2;
  void SyncFolder(const FilePath& path) override;
  bool override_status_size = false;
  int64_t status_size = 0;
  bool fail_open_read = false;
  bool short_read = false;
  bool fail_create_temp = false;
  bool short_write = false;
  bool fail_sync = false;
  bool fail_close = false;    // closes the file, then reports failure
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
  int steps = 0;             // taken so far
  bool make_folders = true;  // false: folder requests are only recorded
  std::vector<std::string> folders_requested;
  std::vector<std::string> temps_created;   // by CreateNew
  std::vector<std::string> folders_synced;  // paths given to SyncFolder
  int replaces = 0;

  // --- file locks: the platform's own, counted and checked, or a timeout
  FileLock* LockFile(const FilePath& path, int wait_ms) override;
  void UnlockFile(FileLock* lock) override;
  bool lock_times_out = false;           // LockFile gives null at once
  std::vector<std::string> locks_taken;  // paths, in order
  int lock_wait_ms = -1;                 // what the last LockFile asked for
  int locks_held = 0;
  int bad_unlocks = 0;  // locks released twice or never taken
  // File steps (status, opens, replace) taken while no lock was held; the
  // status of a folder (a text that ends in a separator) is none.
  int unlocked_steps = 0;
  std::map<FileLock*, int> live_locks;

 private:
  bool Stopped() const {
    return stop_after_steps > 0 && steps >= stop_after_steps;
  }
  void Step() { ++steps; }
};

}  // namespace zivra

#endif  // ZIVRA_PORT_FAKE_FILES_H_
