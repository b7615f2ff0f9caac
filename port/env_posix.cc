// The native build's environment: POSIX files and the C library's heap, so
// that unit tests run against real temporary folders. Installer global memory
// and the registry do not exist here: global memory is plain heap memory, and
// the registry is an empty Software key. Tests that need more install an Env
// of their own (port/fake_env.h).
//
// Paths are installer texts, so backslashes are mapped to slashes here and
// nowhere else.
#include "port/env.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace zivra {

namespace {

FILE* AsFile(File* file) { return reinterpret_cast<FILE*>(file); }

// Copies path into out with every backslash turned into a slash.
bool HostPath(const char* path, char* out, size_t capacity) {
  size_t n = strlen(path);
  if (n + 1 > capacity) return false;
  for (size_t i = 0; i <= n; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  return true;
}

class PosixEnv : public Env {};

PosixEnv g_posixEnv;

}  // namespace

Env* g_env = &g_posixEnv;

Env* Env::Default() { return &g_posixEnv; }

void* Env::Malloc(size_t size) { return malloc(size); }
void Env::Free(void* block) { free(block); }

void* Env::GlobalAllocZeroed(uint32_t size) { return calloc(1, size); }
void Env::GlobalFree(void* block) { free(block); }

void Env::CopyTextBounded(char* to, const char* from, int capacity) {
  if (capacity <= 0) return;
  int i = 0;
  for (; i < capacity - 1 && from[i] != '\0'; ++i) to[i] = from[i];
  to[i] = '\0';
}

int Env::TextLength(const char* text) {
  return text == nullptr ? 0 : static_cast<int>(strlen(text));
}

long Env::OpenSoftwareKey(RegKey* key) {
  *key = this;
  return kRegSuccess;
}

long Env::EnumSubkey(RegKey, uint32_t, char*, uint32_t*) {
  return kRegNoMoreItems;
}

void Env::CloseKey(RegKey) {}

int64_t Env::FileStatusSize(const char* path) {
  char host[4096];
  struct stat status;
  if (!HostPath(path, host, sizeof host) || stat(host, &status) != 0) {
    return -1;
  }
  return status.st_size;
}

File* Env::OpenRead(const char* path) {
  char host[4096];
  if (!HostPath(path, host, sizeof host)) return nullptr;
  // A folder opens for reading on POSIX; the module expects the open to fail.
  struct stat status;
  if (stat(host, &status) == 0 && S_ISDIR(status.st_mode)) return nullptr;
  return reinterpret_cast<File*>(fopen(host, "rb"));
}

size_t Env::Read(File* file, void* bytes, size_t count) {
  return fread(bytes, 1, count, AsFile(file));
}

size_t Env::Write(File* file, const void* bytes, size_t count) {
  return fwrite(bytes, 1, count, AsFile(file));
}

bool Env::Sync(File* file) {
  if (fflush(AsFile(file)) != 0) return false;
  return fsync(fileno(AsFile(file))) == 0;
}

bool Env::Close(File* file) { return fclose(AsFile(file)) == 0; }

void Env::MakeFolder(const char* path) {
  char host[4096];
  if (HostPath(path, host, sizeof host)) mkdir(host, 0777);
}

File* Env::CreateTemp(const char* target, char* temp_path) {
  char host[4096];
  if (!HostPath(target, host, sizeof host)) return nullptr;
  const char* slash = strrchr(host, '/');
  size_t folder = slash == nullptr ? 0 : static_cast<size_t>(slash - host) + 1;
  static const char kPattern[] = "zvrXXXXXX";
  if (folder + sizeof kPattern > static_cast<size_t>(kTempPathCapacity)) {
    return nullptr;
  }
  memcpy(temp_path, host, folder);
  memcpy(temp_path + folder, kPattern, sizeof kPattern);
  int fd = mkstemp(temp_path);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(temp_path);
  }
  return reinterpret_cast<File*>(file);
}

bool Env::Replace(const char* temp, const char* target) {
  char from[4096], to[4096];
  if (!HostPath(temp, from, sizeof from) || !HostPath(target, to, sizeof to)) {
    return false;
  }
  return rename(from, to) == 0;
}

void Env::Remove(const char* path) {
  char host[4096];
  if (HostPath(path, host, sizeof host)) unlink(host);
}

int64_t Env::Now() { return static_cast<int64_t>(time(nullptr)); }

void UseBinaryStandardStreams() {}

void BreakDownUtc(int64_t seconds, CalendarTime* out) {
  time_t t = static_cast<time_t>(seconds);
  struct tm parts;
  if (gmtime_r(&t, &parts) == nullptr) memset(&parts, 0, sizeof parts);
  out->year = parts.tm_year + 1900;
  out->month = parts.tm_mon + 1;
  out->day = parts.tm_mday;
  out->hour = parts.tm_hour;
  out->minute = parts.tm_min;
  out->second = parts.tm_sec;
}

}  // namespace zivra
