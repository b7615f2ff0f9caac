#include "port/fake_files.h"

#include <string.h>

#include "port/file_path.h"

namespace zivra {

namespace {

// What a test sees of a path: its text, "" for none.
const char* TextOf(const FilePath& path) {
  return path.text() != nullptr ? path.text() : "";
}

}  // namespace

PathKind FakeFiles::StatusOf(const FilePath& path, int64_t* size) {
  // A folder's status, asked before folders are made, is no step on a file.
  const char* text = TextOf(path);
  size_t length = strlen(text);
  bool folder =
      length > 0 && (text[length - 1] == '\\' || text[length - 1] == '/');
  if (locks_held == 0 && !folder) ++unlocked_steps;
  PathKind kind = platform_->StatusOf(path, size);
  if (override_status_size && kind == kFile && size != nullptr) {
    *size = status_size;
  }
  return kind;
}
File* FakeFiles::OpenRead(const FilePath& path) {
  if (locks_held == 0) ++unlocked_steps;
  return fail_open_read ? Faked<File*>(nullptr) : platform_->OpenRead(path);
}
size_t FakeFiles::Read(File* file, void* bytes, size_t count) {
  size_t got = platform_->Read(file, bytes, count);
  return short_read && got > 0 ? Faked(got - 1) : got;
}
size_t FakeFiles::Write(File* file, const void* bytes, size_t count) {
  if (Stopped()) return Faked<size_t>(0);
  size_t written =
      platform_->Write(file, bytes, short_write ? count / 2 : count);
  Step();
  return short_write ? Faked(written) : written;
}
bool FakeFiles::Sync(File* file) {
  if (fail_sync || Stopped()) return Faked(false);
  bool synced = platform_->Sync(file);
  Step();
  return synced;
}
bool FakeFiles::Close(File* file) {
  // The handle goes in any case; after a stop the close is no step.
  bool stopped = Stopped();
  bool closed = platform_->Close(file);
  if (!stopped) Step();
  if (closed && (fail_close || stopped)) return Faked(false);
  return closed;
}
void FakeFiles::MakeFolder(const FilePath& path) {
  folders_requested.push_back(TextOf(path));
  if (make_folders && !Stopped()) {
    platform_->MakeFolder(path);
    Step();
  }
}
File* FakeFiles::CreateNew(const FilePath& path) {
  if (locks_held == 0) ++unlocked_steps;
  if (fail_create_temp || Stopped()) return Faked<File*>(nullptr);
  File* file = platform_->CreateNew(path);
  if (file != nullptr) temps_created.push_back(TextOf(path));
  Step();
  return file;
}
bool FakeFiles::Rename(const FilePath& from, const FilePath& to) {
  if (locks_held == 0) ++unlocked_steps;
  if (fail_rename_at > 0 && --fail_rename_at == 0) return Faked(false);
  if (Stopped()) return Faked(false);
  bool renamed = platform_->Rename(from, to);
  Step();
  return renamed;
}
bool FakeFiles::Replace(const FilePath& from, const FilePath& target,
                        const FilePath& old_copy) {
  if (locks_held == 0) ++unlocked_steps;
  ++replaces;
  if (fail_replace || Stopped()) return Faked(false);
  switch (replace_fault) {
    case kReplaceWorks:
      break;
    case kReplaceKeepsBoth:
      return Faked(false);
    case kReplaceLosesTarget:
      platform_->Rename(target, old_copy);
      Step();
      return Faked(false);
    case kReplaceFailsAfterMove:
      platform_->Replace(from, target, old_copy);
      Step();
      return Faked(false);
  }
  if (!two_step_replace || platform_->StatusOf(target, nullptr) == kMissing) {
    bool replaced = platform_->Replace(from, target, old_copy);
    Step();
    return replaced;
  }
  bool moved = platform_->Rename(target, old_copy);
  Step();
  if (!moved) return false;
  if (Stopped()) return Faked(false);
  moved = platform_->Rename(from, target);
  Step();
  if (!moved) return false;
  if (Stopped()) return Faked(false);
  platform_->Remove(old_copy);
  Step();
  return true;
}
void FakeFiles::Remove(const FilePath& path) {
  if (Stopped()) return;
  platform_->Remove(path);
  Step();
}
FileFailure FakeFiles::LookAtFile(const FilePath& path) {
  return look_failure != kNoFailure ? look_failure
                                    : platform_->LookAtFile(path);
}
int64_t FakeFiles::FreeBytes(const FilePath& path) {
  return free_bytes >= -1 ? free_bytes : platform_->FreeBytes(path);
}
// Not a step: it changes what a power cut keeps, not what the disk shows.
void FakeFiles::SyncFolder(const FilePath& path) {
  folders_synced.push_back(TextOf(path));
  if (!Stopped()) platform_->SyncFolder(path);
}
FileLock* FakeFiles::LockFile(const FilePath& path, int wait_ms) {
  lock_wait_ms = wait_ms;
  if (lock_times_out) {
    FakeCause(FileError{kFailLocked, 0});
    return nullptr;
  }
  FileLock* lock = platform_->LockFile(path, wait_ms);
  if (lock == nullptr) return nullptr;
  locks_taken.push_back(TextOf(path));
  ++live_locks[lock];
  ++locks_held;
  return lock;
}
void FakeFiles::UnlockFile(FileLock* lock) {
  auto it = live_locks.find(lock);
  if (it == live_locks.end()) {
    ++bad_unlocks;
    return;
  }
  if (--it->second == 0) live_locks.erase(it);
  --locks_held;
  platform_->UnlockFile(lock);
}

}  // namespace zivra
