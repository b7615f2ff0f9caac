#include "port/fake_env.h"

#include <stdlib.h>
#include <string.h>
#include <malloc.h>

namespace zivra {

namespace {

// Heap blocks stay plain C blocks, so a block may be released under another
// Env than the one that made it; their sizes are asked of the heap.
size_t BlockSize(void* block) {
#ifdef _WIN32
  return _msize(block);
#else
  return malloc_usable_size(block);
#endif
}

}  // namespace

FakeEnv::FakeEnv()
    : platform_(Env::Default()),
      previous_(g_env),
      platform_error_(platform_->LastFileError()) {
  g_env = this;
}

FakeEnv::~FakeEnv() {
  g_env = previous_;
  for (auto& block : live_blocks) free(block.first);
}

void* FakeEnv::Malloc(size_t size) {
  ++malloc_calls;
  bool fail = size >= fail_malloc_from;
  if (fail_malloc_at > 0 && --fail_malloc_at == 0) fail = true;
  void* block = fail ? nullptr : malloc(size);
  if (block == nullptr) {
    ++malloc_failures;
    return nullptr;
  }
  live_heap_bytes += BlockSize(block);
  if (live_heap_bytes > peak_heap_bytes) peak_heap_bytes = live_heap_bytes;
  return block;
}

void FakeEnv::Free(void* block) {
  if (block == nullptr) return;
  size_t size = BlockSize(block);
  live_heap_bytes -= size < live_heap_bytes ? size : live_heap_bytes;
  free(block);
}

void* FakeEnv::GlobalAllocZeroed(uint32_t size) {
  if (fail_global_alloc) return nullptr;
  void* block = calloc(1, size);
  live_blocks[block] = size;
  return block;
}

void FakeEnv::GlobalFree(void* block) {
  ++global_frees;
  auto it = live_blocks.find(block);
  if (it == live_blocks.end()) {
    ++bad_global_frees;
    return;
  }
  live_blocks.erase(it);
  free(block);
}

void* FakeEnv::NewEntry(const std::string& text, uint32_t text_capacity) {
  if (text.size() + 1 > text_capacity) text_capacity = text.size() + 1;
  char* block = static_cast<char*>(calloc(1, sizeof(void*) + text_capacity));
  memcpy(block + sizeof(void*), text.c_str(), text.size() + 1);
  live_blocks[block] = sizeof(void*) + text_capacity;
  return block;
}

void* FakeEnv::NewEntry(const WString& text, uint32_t text_capacity) {
  if (text.size() + 1 > text_capacity) text_capacity = text.size() + 1;
  size_t size = sizeof(void*) + text_capacity * sizeof(WChar);
  char* block = static_cast<char*>(calloc(1, size));
  memcpy(block + sizeof(void*), text.c_str(), (text.size() + 1) * sizeof(WChar));
  live_blocks[block] = static_cast<uint32_t>(size);
  return block;
}

void FakeEnv::AddSubkey(const std::string& name, long status) {
  // The wide name of a byte name: each byte as the unit of the same value,
  // which is exact for ASCII.
  WString wide;
  for (char c : name) wide.push_back(static_cast<unsigned char>(c));
  subkeys.push_back(Subkey{name, status, wide});
}

void FakeEnv::AddSubkeyWide(const WString& wide, long status) {
  // What the byte variant shows of a name with no form in the code page.
  std::string name;
  for (WChar unit : wide) name.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  subkeys.push_back(Subkey{name, status, wide});
}

long FakeEnv::OpenSoftwareKey(RegKey* key) {
  *key = nullptr;
  if (open_status != kRegSuccess) return open_status;
  ++open_keys;
  *key = this;
  return kRegSuccess;
}

long FakeEnv::EnumSubkey(RegKey, uint32_t index, TextForm form, void* name,
                         uint32_t* capacity) {
  ++enum_calls;
  if (index >= subkeys.size()) return status_past_end;
  const Subkey& subkey = subkeys[index];
  if (subkey.status != kRegSuccess) return subkey.status;
  size_t length = form == kUtf16 ? subkey.wide.size() : subkey.name.size();
  if (length + 1 > *capacity) return kRegMoreData;
  if (form == kUtf16) {
    memcpy(name, subkey.wide.c_str(), (length + 1) * sizeof(WChar));
  } else {
    memcpy(name, subkey.name.c_str(), length + 1);
  }
  *capacity = static_cast<uint32_t>(length);
  return kRegSuccess;
}

void FakeEnv::CloseKey(RegKey) { --open_keys; }

PathKind FakeEnv::Kind(const char* path, int64_t* size) {
  // A folder's status, asked before folders are made, is no step on a file.
  size_t length = strlen(path);
  bool folder = length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/');
  if (locks_held == 0 && !folder) ++unlocked_steps;
  PathKind kind = platform_->Kind(path, size);
  if (override_status_size && kind == kFile && size != nullptr) {
    *size = status_size;
  }
  return kind;
}

File* FakeEnv::OpenRead(const char* path) {
  if (locks_held == 0) ++unlocked_steps;
  return fail_open_read ? Faked<File*>(nullptr) : platform_->OpenRead(path);
}

size_t FakeEnv::Read(File* file, void* bytes, size_t count) {
  size_t got = platform_->Read(file, bytes, count);
  return short_read && got > 0 ? Faked(got - 1) : got;
}

size_t FakeEnv::Write(File* file, const void* bytes, size_t count) {
  if (Stopped()) return Faked<size_t>(0);
  size_t written =
      platform_->Write(file, bytes, short_write ? count / 2 : count);
  Step();
  return short_write ? Faked(written) : written;
}

bool FakeEnv::Sync(File* file) {
  if (fail_sync || Stopped()) return Faked(false);
  bool synced = platform_->Sync(file);
  Step();
  return synced;
}

bool FakeEnv::Close(File* file) {
  // The handle goes in any case; after a stop the close is no step.
  bool stopped = Stopped();
  bool closed = platform_->Close(file);
  if (!stopped) Step();
  if (closed && (fail_close || stopped)) return Faked(false);
  return closed;
}

void FakeEnv::MakeFolder(const char* path) {
  folders_requested.push_back(path);
  if (make_folders && !Stopped()) {
    platform_->MakeFolder(path);
    Step();
  }
}

File* FakeEnv::CreateNew(const char* path) {
  if (locks_held == 0) ++unlocked_steps;
  if (fail_create_temp || Stopped()) return Faked<File*>(nullptr);
  File* file = platform_->CreateNew(path);
  if (file != nullptr) temps_created.push_back(path);
  Step();
  return file;
}

bool FakeEnv::Rename(const char* from, const char* to) {
  if (locks_held == 0) ++unlocked_steps;
  if (fail_rename_at > 0 && --fail_rename_at == 0) return Faked(false);
  if (Stopped()) return Faked(false);
  bool renamed = platform_->Rename(from, to);
  Step();
  return renamed;
}

bool FakeEnv::Replace(const char* from, const char* target,
                      const char* old_copy) {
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
  if (!two_step_replace || platform_->Kind(target, nullptr) == kMissing) {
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

void FakeEnv::Remove(const char* path) {
  if (Stopped()) return;
  platform_->Remove(path);
  Step();
}

FileError FakeEnv::LastFileError() {
  NotePlatformError();
  return last_error_;
}

void FakeEnv::NotePlatformError() {
  FileError now = platform_->LastFileError();
  if (now.failure != platform_error_.failure ||
      now.code != platform_error_.code) {
    last_error_ = now;
    platform_error_ = now;
  }
}

FileFailure FakeEnv::LookAtFile(const char* path) {
  return look_failure != kNoFailure ? look_failure
                                    : platform_->LookAtFile(path);
}

int64_t FakeEnv::FreeBytes(const char* path) {
  return free_bytes >= -1 ? free_bytes : platform_->FreeBytes(path);
}

// Not a step: it changes what a power cut keeps, not what the disk shows.
void FakeEnv::SyncFolder(const char* path) {
  folders_synced.push_back(path);
  if (!Stopped()) platform_->SyncFolder(path);
}

int32_t FakeEnv::NameLength(const char* name, int32_t length) {
  return platform_->NameLength(name, length);
}

FileLock* FakeEnv::LockFile(const char* path, int wait_ms) {
  lock_wait_ms = wait_ms;
  if (lock_times_out) {
    NotePlatformError();
    last_error_ = FileError{kFailLocked, 0};
    return nullptr;
  }
  FileLock* lock = platform_->LockFile(path, wait_ms);
  if (lock == nullptr) return nullptr;
  locks_taken.push_back(path);
  ++live_locks[lock];
  ++locks_held;
  return lock;
}

void FakeEnv::UnlockFile(FileLock* lock) {
  auto it = live_locks.find(lock);
  if (it == live_locks.end()) {
    ++bad_unlocks;
    return;
  }
  if (--it->second == 0) live_locks.erase(it);
  --locks_held;
  platform_->UnlockFile(lock);
}

bool FakeEnv::IsLeadByte(unsigned char byte) {
  if (lead_byte_ranges.empty()) return platform_->IsLeadByte(byte);
  for (const auto& range : lead_byte_ranges) {
    if (byte >= range.first && byte <= range.second) return true;
  }
  return false;
}

int FakeEnv::AnsiCodePage() { return platform_->AnsiCodePage(); }

int32_t FakeEnv::ToWide(int code_page, const char* bytes, int32_t length,
                        WChar* out, int32_t capacity) {
  return platform_->ToWide(code_page, bytes, length, out, capacity);
}

int32_t FakeEnv::FromWide(int code_page, const WChar* wide, char* out,
                          int32_t capacity) {
  return platform_->FromWide(code_page, wide, out, capacity);
}

int64_t FakeEnv::Now() { return fixed_clock ? now : platform_->Now(); }

}  // namespace zivra
