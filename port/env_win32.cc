// The shipped environment: Win32 and the msvcrt run-time, byte variants only.
#include "port/env.h"

#include <windows.h>
#include <share.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

long Env::EnumSubkeyWide(RegKey key, uint32_t index, WChar* name,
                         uint32_t* capacity) {
  DWORD size = *capacity;
  long status = ::RegEnumKeyExW(static_cast<HKEY>(key), index, name, &size,
                                NULL, NULL, NULL, NULL);
  *capacity = size;
  return status;
}

int Env::AnsiCodePage() { return static_cast<int>(::GetACP()); }

bool Env::IsLeadByte(unsigned char byte) {
  return ::IsDBCSLeadByteEx(CP_ACP, byte) != 0;
}

bool Env::WideToAnsi(const WChar* wide, char* out, int capacity) {
  if (capacity <= 0) return false;
  // A system whose ANSI code page is UTF-8 takes neither the best-fit flag
  // nor the used-default flag; invalid UTF-16 is what fails there.
  bool utf8 = ::GetACP() == CP_UTF8;
  BOOL used_default = FALSE;
  int bytes = ::WideCharToMultiByte(
      CP_ACP, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, wide, -1,
      out, capacity, NULL, utf8 ? NULL : &used_default);
  if (bytes <= 0 || used_default) {
    out[0] = '\0';
    return false;
  }
  // The bytes must give back exactly the units they came from.
  size_t units = static_cast<size_t>(lstrlenW(wide)) + 1;
  WChar* round = static_cast<WChar*>(Malloc(units * sizeof(WChar)));
  bool exact =
      round != NULL &&
      ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, out, -1, round,
                            static_cast<int>(units)) ==
          static_cast<int>(units) &&
      memcmp(round, wide, units * sizeof(WChar)) == 0;
  Free(round);
  if (!exact) out[0] = '\0';
  return exact;
}

int Env::AnsiToWide(const char* bytes, int32_t length, WChar* out,
                    int capacity) {
  if (capacity <= 0 || length < 0) return -1;
  int units = 0;
  if (length > 0) {
    units = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, length,
                                  out, capacity - 1);
    if (units <= 0) {
      out[0] = 0;
      return -1;
    }
  }
  out[units] = 0;
  return units;
}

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
    // The second byte of a two-byte character may equal a backslash.
    if (IsLeadByte(static_cast<unsigned char>(target[i])) && target[i + 1] != '\0') {
      ++i;
    } else if (target[i] == '\\' || target[i] == '/') {
      end = i + 1;
    }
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
