#include "port/file_lock_win32.h"

#include <windows.h>

#include "port/lock_policy.h"

namespace zivra {

namespace {

// Enough for TOKEN_USER and the longest SID, and for a descriptor that
// holds only an owner.
const DWORD kTokenBuffer = 128;

// The longest SID: 8 bytes and 15 parts of 4.
const size_t kSidCapacity = 68;

// The SID that the token's TokenUser or TokenOwner names, copied into sid
// (kSidCapacity bytes); its length, 0 when it cannot be read.
size_t TokenSid(HANDLE token, TOKEN_INFORMATION_CLASS what,
                unsigned char* sid) {
  // DWORD-aligned, as TOKEN_USER and TOKEN_OWNER are.
  DWORD buffer[kTokenBuffer / sizeof(DWORD)];
  DWORD size = 0;
  if (!::GetTokenInformation(token, what, buffer, sizeof buffer, &size)) {
    return 0;
  }
  // Both begin with the pointer to their SID.
  const unsigned char* found = static_cast<const unsigned char*>(
      reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
  const unsigned char* begin = reinterpret_cast<unsigned char*>(buffer);
  if (found < begin || found >= begin + size) return 0;
  size_t length = SidLength(found, static_cast<size_t>(begin + size - found));
  if (length > kSidCapacity) return 0;
  for (size_t i = 0; i < length; ++i) sid[i] = found[i];
  return length;
}

// The process's token without a handle of its own to open and close: the
// pseudo handle of GetCurrentProcessToken, which Windows takes from
// Windows 8 on.
const HANDLE kProcessToken =
    reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));

// The SID of the user this process runs as and of its token's default
// owner, copied into user and owner; the user's length. owner_length is 0
// when the owner cannot be read.
size_t CurrentUserSid(unsigned char* user, unsigned char* owner,
                      size_t* owner_length) {
  HANDLE token = kProcessToken, opened = NULL;
  size_t length = TokenSid(token, TokenUser, user);
  if (length == 0 &&
      ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &opened)) {
    token = opened;
    length = TokenSid(token, TokenUser, user);
  }
  *owner_length = TokenSid(token, TokenOwner, owner);
  if (opened != NULL) ::CloseHandle(opened);
  return length;
}

LockOwner OwnerOf(HANDLE object, const unsigned char* user, size_t length) {
  DWORD buffer[kTokenBuffer / sizeof(DWORD)];
  DWORD needed = 0;
  if (!::GetKernelObjectSecurity(object, OWNER_SECURITY_INFORMATION, buffer,
                                 sizeof buffer, &needed)) {
    return kOwnerUnreadable;
  }
  size_t owner_length = 0;
  const unsigned char* owner = OwnerOfDescriptor(
      reinterpret_cast<unsigned char*>(buffer), sizeof buffer, &owner_length);
  return ClassifyOwner(owner, owner_length, user, length);
}

}  // namespace

FileLock* LockFileWin32(const wchar_t* full_path, int wait_ms) {
  unsigned char user[kSidCapacity];
  unsigned char token_owner[kSidCapacity];
  size_t owner_length = 0;
  size_t user_length = CurrentUserSid(user, token_owner, &owner_length);
  unsigned char descriptor[kLockDescriptorCapacity];
  size_t size =
      BuildLockDescriptor(user, user_length, token_owner, owner_length,
                          descriptor, sizeof descriptor);
  if (size == 0) return NULL;
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
  uint64_t path_hash = LockPathHash(full_path);
  uint64_t user_hash = LockUserHash(user, user_length);
  for (int place = kLockShared; place < kLockPlaces; ++place) {
    wchar_t name[kLockNameCapacity];
    LockObjectName(static_cast<LockPlace>(place), path_hash, user_hash, name);
    // Only what waiting, releasing and reading the owner take: an object
    // that grants us that much is one we can use. The call sets the last
    // error whether or not the object existed.
    HANDLE mutex = ::CreateMutexExW(
        &attributes, name, 0, SYNCHRONIZE | MUTEX_MODIFY_STATE | READ_CONTROL);
    DWORD error = ::GetLastError();
    LockOutcome outcome = kLockCreated;
    LockOwner owner = kOwnerUnreadable;
    if (mutex == NULL) {
      outcome = error == ERROR_ACCESS_DENIED    ? kLockDenied
                : error == ERROR_INVALID_HANDLE ? kLockWrongKind
                                                : kLockFailed;
    } else if (error == ERROR_ALREADY_EXISTS) {
      outcome = kLockOpened;
      owner = OwnerOf(mutex, user, user_length);
    }
    LockStep step = DecideLock(static_cast<LockPlace>(place), outcome, owner);
    if (step == kLockUse) {
      DWORD waited = ::WaitForSingleObject(
          mutex, wait_ms > 0 ? static_cast<DWORD>(wait_ms) : 0);
      // WAIT_ABANDONED: the holder was killed. The file is whole all the
      // same, since every change takes its place in one replace.
      if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        return reinterpret_cast<FileLock*>(mutex);
      }
      ::CloseHandle(mutex);
      ::SetLastError(WAIT_TIMEOUT);
      return NULL;
    }
    if (mutex != NULL) ::CloseHandle(mutex);
    if (step == kLockGiveUp) break;
  }
  return NULL;
}

void UnlockFileWin32(FileLock* lock) {
  HANDLE mutex = reinterpret_cast<HANDLE>(lock);
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}

}  // namespace zivra
