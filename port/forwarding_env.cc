#include "port/forwarding_env.h"

namespace zivra {

ForwardingEnv::ForwardingEnv() : platform_(Env::Default()), previous_(g_env) {
  g_env = this;
}

ForwardingEnv::~ForwardingEnv() { g_env = previous_; }

void* ForwardingEnv::Malloc(size_t size) { return platform_->Malloc(size); }

void ForwardingEnv::Free(void* block) { platform_->Free(block); }

void* ForwardingEnv::GlobalAllocZeroed(uint32_t size) {
  return platform_->GlobalAllocZeroed(size);
}

void ForwardingEnv::GlobalFree(void* block) { platform_->GlobalFree(block); }

long ForwardingEnv::OpenSoftwareKey(RegKey* key) {
  return platform_->OpenSoftwareKey(key);
}

long ForwardingEnv::EnumSubkey(RegKey key, uint32_t index, TextForm form,
                               void* name, uint32_t* capacity) {
  return platform_->EnumSubkey(key, index, form, name, capacity);
}

void ForwardingEnv::CloseKey(RegKey key) { platform_->CloseKey(key); }

int ForwardingEnv::AnsiCodePage() { return platform_->AnsiCodePage(); }

bool ForwardingEnv::IsLeadByte(unsigned char byte) {
  return platform_->IsLeadByte(byte);
}

int32_t ForwardingEnv::ToWide(int code_page, const char* bytes, int32_t length,
                              WChar* out, int32_t capacity) {
  return platform_->ToWide(code_page, bytes, length, out, capacity);
}

int32_t ForwardingEnv::FromWide(int code_page, const WChar* wide, char* out,
                                int32_t capacity) {
  return platform_->FromWide(code_page, wide, out, capacity);
}

bool ForwardingEnv::ReadsDeviceNames() { return platform_->ReadsDeviceNames(); }

bool ForwardingEnv::Resolve(const char* text, FilePath* path) {
  return platform_->Resolve(text, path);
}

PathKind ForwardingEnv::StatusOf(const FilePath& path, int64_t* size) {
  return platform_->StatusOf(path, size);
}

File* ForwardingEnv::OpenRead(const FilePath& path) {
  return platform_->OpenRead(path);
}

size_t ForwardingEnv::Read(File* file, void* bytes, size_t count) {
  return platform_->Read(file, bytes, count);
}

size_t ForwardingEnv::Write(File* file, const void* bytes, size_t count) {
  return platform_->Write(file, bytes, count);
}

bool ForwardingEnv::Sync(File* file) { return platform_->Sync(file); }

bool ForwardingEnv::Close(File* file) { return platform_->Close(file); }

void ForwardingEnv::MakeFolder(const FilePath& path) {
  platform_->MakeFolder(path);
}

File* ForwardingEnv::CreateNew(const FilePath& path) {
  return platform_->CreateNew(path);
}

bool ForwardingEnv::Rename(const FilePath& from, const FilePath& to) {
  return platform_->Rename(from, to);
}

bool ForwardingEnv::Replace(const FilePath& from, const FilePath& target,
                            const FilePath& old_copy) {
  return platform_->Replace(from, target, old_copy);
}

void ForwardingEnv::Remove(const FilePath& path) { platform_->Remove(path); }

FileError ForwardingEnv::LastFileError() { return platform_->LastFileError(); }

FileFailure ForwardingEnv::LookAtFile(const FilePath& path) {
  return platform_->LookAtFile(path);
}

int64_t ForwardingEnv::FreeBytes(const FilePath& path) {
  return platform_->FreeBytes(path);
}

void ForwardingEnv::SyncFolder(const FilePath& path) {
  platform_->SyncFolder(path);
}

int32_t ForwardingEnv::NameLength(const char* name, int32_t length) {
  return platform_->NameLength(name, length);
}

FileLock* ForwardingEnv::LockFile(const FilePath& path, int wait_ms) {
  return platform_->LockFile(path, wait_ms);
}

void ForwardingEnv::UnlockFile(FileLock* lock) { platform_->UnlockFile(lock); }

int64_t ForwardingEnv::Now() { return platform_->Now(); }

}  // namespace zivra
