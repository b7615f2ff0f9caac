// ForwardingEnv: an Env that passes every call to the platform's own, the
// base of the fakes that tests install (port/fake_env.h). Made, it puts
// itself in g_env; gone, it puts the previous Env back.
#ifndef ZIVRA_PORT_FORWARDING_ENV_H_
#define ZIVRA_PORT_FORWARDING_ENV_H_

#include <string>

#include "port/env.h"

namespace zivra {

class ForwardingEnv : public Env {
 public:
  // A text in UTF-16 units, as tests write the installer's and the
  // registry's wide texts.
  typedef std::basic_string<WChar> WString;

  ForwardingEnv();
  ~ForwardingEnv();
  ForwardingEnv(const ForwardingEnv&) = delete;
  ForwardingEnv& operator=(const ForwardingEnv&) = delete;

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
  bool ReadsDeviceNames() override;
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

 protected:
  Env* const platform_;  // what is not faked

 private:
  Env* previous_;
};

}  // namespace zivra

#endif  // ZIVRA_PORT_FORWARDING_ENV_H_
