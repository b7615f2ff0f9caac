#include "bench/bare.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zivra {
namespace bench {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool Written(const std::string& name, const char* bytes, size_t size) {
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool whole = write(fd, bytes, size) == static_cast<ssize_t>(size);
  fsync(fd);
  close(fd);
  return whole;
}

void SyncFolder(int folder) {
  if (folder >= 0) fsync(folder);
}

}  // namespace

BareRead::BareRead(const std::string& path, size_t room) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status;
  if (fstat(fd, &status) == 0) {
    size_t wanted = static_cast<size_t>(status.st_size);
    data = static_cast<char*>(malloc(wanted + room + 1));
    ssize_t got = data != nullptr ? read(fd, data, wanted) : -1;
    if (got > 0) size = static_cast<size_t>(got);
  }
  close(fd);
}

BareRead::~BareRead() { free(data); }

void BareSave(const std::string& path, const char* bytes, size_t size) {
  std::string partial = path + ".new";
  if (!Written(partial, bytes, size) ||
      rename(partial.c_str(), path.c_str()) != 0) {
    return;
  }
  int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  SyncFolder(folder);
  if (folder >= 0) close(folder);
}

void GuaranteeSave(const std::string& path, const char* bytes, size_t size) {
  std::string partial = path + ".new", complete = path + ".done";
  // The lock is an flock on the folder, whose descriptor then syncs it.
  int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) flock(folder, LOCK_EX);
  if (Written(partial, bytes, size) &&
      rename(partial.c_str(), complete.c_str()) == 0 &&
      rename(complete.c_str(), path.c_str()) == 0) {
    SyncFolder(folder);
  }
  if (folder >= 0) close(folder);  // releases the flock
}

}  // namespace bench
}  // namespace zivra
