#include "bench/bare.h"

#include <windows.h>
#include <stdlib.h>

namespace zivra {
namespace bench {
namespace {

// The benchmarks' paths are ASCII.
std::wstring Wide(const std::string& path) {
  return std::wstring(path.begin(), path.end());
}

HANDLE Written(const std::wstring& name, const char* bytes, size_t size) {
  HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, NULL,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return file;
  DWORD written = 0;
  ::WriteFile(file, bytes, static_cast<DWORD>(size), &written, NULL);
  ::FlushFileBuffers(file);
  ::CloseHandle(file);
  return file;
}

const DWORD kMove = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

}  // namespace

BareRead::BareRead(const std::string& path, size_t room) {
  HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER length;
  if (::GetFileSizeEx(file, &length)) {
    data = static_cast<char*>(
        malloc(static_cast<size_t>(length.QuadPart) + room + 1));
    DWORD read = 0;
    if (data != nullptr &&
        ::ReadFile(file, data, static_cast<DWORD>(length.QuadPart), &read,
                   NULL)) {
      size = read;
    }
  }
  ::CloseHandle(file);
}

BareRead::~BareRead() { free(data); }

void BareSave(const std::string& path, const char* bytes, size_t size) {
  std::wstring target = Wide(path), partial = target + L".new";
  if (Written(partial, bytes, size) == INVALID_HANDLE_VALUE) return;
  ::MoveFileExW(partial.c_str(), target.c_str(), kMove);
}

void GuaranteeSave(const std::string& path, const char* bytes, size_t size) {
  std::wstring target = Wide(path), partial = target + L".new",
               complete = target + L".done";
  HANDLE lock = ::CreateMutexW(NULL, FALSE, L"Local\\zivra-bench-floor");
  ::WaitForSingleObject(lock, INFINITE);
  if (Written(partial, bytes, size) != INVALID_HANDLE_VALUE &&
      ::MoveFileExW(partial.c_str(), complete.c_str(), kMove) &&
      !::ReplaceFileW(target.c_str(), complete.c_str(), NULL,
                      REPLACEFILE_IGNORE_MERGE_ERRORS, NULL, NULL)) {
    ::MoveFileExW(complete.c_str(), target.c_str(), kMove);  // no file yet
  }
  ::ReleaseMutex(lock);
  ::CloseHandle(lock);
}

}  // namespace bench
}  // namespace zivra
