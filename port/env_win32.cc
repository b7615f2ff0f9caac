// The shipped environment: Win32 and the msvcrt run-time, byte variants only.
#include "port/env.h"

#include <windows.h>
#include <share.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <direct.h>
#include <fcntl.h>
#include <time.h>

namespace zivra {

namespace {

FILE* AsFile(File* file) { return reinterpret_cast<FILE*>(file); }

class Win32Env : public Env {};

Win32Env g_win32Env;

}  // namespace

Env* g_env = &g_win32Env;

Env* Env::Default() { return &g_win32Env; }

void* Env::Malloc(size_t size) { return malloc(size); }
void Env::Free(void* block) { free(block); }

void* Env::GlobalAllocZeroed(uint32_t size) {
  return ::GlobalAlloc(GPTR, size);
}
void Env::GlobalFree(void* block) { ::GlobalFree(block); }
void Env::CopyTextBounded(char* to, const char* from, int capacity) {
  ::lstrcpynA(to, from, capacity);
}
int Env::TextLength(const char* text) { return ::lstrlenA(text); }

long Env::OpenSoftwareKey(RegKey* key) {
  HKEY handle = NULL;
  long status = ::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ,
                                &handle);
  *key = handle;
  return status;
}

long Env::EnumSubkey(RegKey key, uint32_t index, char* name,
                     uint32_t* capacity) {
  DWORD size = *capacity;
  long status = ::RegEnumKeyExA(static_cast<HKEY>(key), index, name, &size,
                                NULL, NULL, NULL, NULL);
  *capacity = size;
  return status;
}

void Env::CloseKey(RegKey key) { ::RegCloseKey(static_cast<HKEY>(key)); }

int64_t Env::FileStatusSize(const char* path) {
  struct _stati64 status;
  if (_stati64(path, &status) != 0) return -1;
  return status.st_size;
}

File* Env::OpenRead(const char* path) {
  return reinterpret_cast<File*>(_fsopen(path, "rb", _SH_DENYWR));
}

size_t Env::Read(File* file, void* bytes, size_t count) {
  return fread(bytes, 1, count, AsFile(file));
}

size_t Env::Write(File* file, const void* bytes, size_t count) {
  return fwrite(bytes, 1, count, AsFile(file));
}

bool Env::Sync(File* file) {
  if (fflush(AsFile(file)) != 0) return false;
  return _commit(_fileno(AsFile(file))) == 0;
}

bool Env::Close(File* file) { return fclose(AsFile(file)) == 0; }

void Env::MakeFolder(const char* path) { _mkdir(path); }

File* Env::CreateTemp(const char* target, char* temp_path) {
  // The temporary file lies in the target's folder, so that the replace
  // stays on one volume.
  char folder[kTempPathCapacity];
  int end = 0;
  for (int i = 0; target[i] != '\0'; ++i) {
    if (target[i] == '\\' || target[i] == '/') end = i + 1;
  }
  // A drive-relative name (C:f.dat) lies in that drive's current folder.
  if (end == 0 && target[0] != '\0' && target[1] == ':') end = 2;
  if (end == 0) {
    lstrcpyA(folder, ".");
  } else if (end < kTempPathCapacity) {
    lstrcpynA(folder, target, end + 1);
  } else {
    return NULL;
  }
  if (lstrlenA(folder) > MAX_PATH - 14) return NULL;
  char name[MAX_PATH];
  if (::GetTempFileNameA(folder, "zvr", 0, name) == 0) return NULL;
  lstrcpynA(temp_path, name, kTempPathCapacity);
  FILE* file = _fsopen(name, "wb", _SH_DENYRW);
  if (file == NULL) ::DeleteFileA(name);
  return reinterpret_cast<File*>(file);
}

bool Env::Replace(const char* temp, const char* target) {
  return ::MoveFileExA(temp, target,
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void Env::Remove(const char* path) { ::DeleteFileA(path); }

int64_t Env::Now() { return _time64(NULL); }

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

void BreakDownUtc(int64_t seconds, CalendarTime* out) {
  __time64_t t = seconds;
  struct tm* parts = _gmtime64(&t);
  if (parts == NULL) {
    out->year = 1970;
    out->month = 1;
    out->day = 1;
    out->hour = out->minute = out->second = 0;
    return;
  }
  out->year = parts->tm_year + 1900;
  out->month = parts->tm_mon + 1;
  out->day = parts->tm_mday;
  out->hour = parts->tm_hour;
  out->minute = parts->tm_min;
  out->second = parts->tm_sec;
}

}  // namespace zivra
