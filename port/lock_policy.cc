#include "port/lock_policy.h"

#include <string.h>

namespace zivra {

namespace {

const size_t kDescriptorHeader = 20;
const size_t kAclHeader = 8;
const size_t kAceHeader = 8;  // type, flags, size, mask

// The SACL: one label ACE, Low (S-1-16-4096), no write-up.
const unsigned char kLabelAcl[] = {
    2,    0, 28, 0, 1, 0, 0, 0,                  // revision 2, 28 bytes, 1 ACE
    0x11, 0, 20, 0, 1, 0, 0, 0,                  // label ACE, no write-up
    1,    1, 0,  0, 0, 0, 0, 16, 0, 0x10, 0, 0,  // S-1-16-4096
};
// The DACL's ACEs after the user's: full access for SYSTEM (S-1-5-18) and
// for Administrators (S-1-5-32-544).
const unsigned char kMutexAllAccess[] = {1, 0, 0x1F, 0};  // 0x1F0001
const unsigned char kTrustedAces[] = {
    0, 0, 20, 0, 1, 0, 0x1F, 0,               // allowed, 20 bytes
    1, 1, 0,  0, 0, 0, 0,    5, 18, 0, 0, 0,  // S-1-5-18
    0, 0, 24, 0, 1, 0, 0x1F, 0,               // allowed, 24 bytes
    1, 2, 0,  0, 0, 0, 0,    5, 32, 0, 0, 0, 0x20, 2, 0, 0,  // S-1-5-32-544
};
const unsigned char* const kSystemSid = kTrustedAces + kAceHeader;
const size_t kSystemSidLength = 12;
const unsigned char* const kAdministratorsSid =
    kTrustedAces + 2 * kAceHeader + kSystemSidLength;
const size_t kAdministratorsSidLength = 16;

const uint64_t kFnvBasis = 14695981039346656037ULL;

constexpr uint64_t HashByte(uint64_t hash, unsigned byte) {
  return (hash ^ (byte & 0xFF)) * 1099511628211ULL;
}

// One loop for the path's bytes and the SID's.
uint64_t HashBytes(uint64_t hash, const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) hash = HashByte(hash, bytes[i]);
  return hash;
}

void PutLittle16(unsigned char* at, size_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

uint32_t Little32(const unsigned char* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) |
         (static_cast<uint32_t>(at[3]) << 24);
}

bool SameSid(const unsigned char* a, size_t a_length, const unsigned char* b,
             size_t b_length) {
  return a_length == b_length && memcmp(a, b, a_length) == 0;
}

const char kHex[] = "0123456789abcdef";

WChar* PutHex(WChar* out, uint64_t value) {
  for (int i = 15; i >= 0; --i, value >>= 4) out[i] = kHex[value & 15];
  return out + 16;
}

}  // namespace

LockStep DecideLock(LockPlace place, LockOutcome outcome, LockOwner owner) {
  bool usable = outcome == kLockCreated ||
                (outcome == kLockOpened &&
                 (owner == kOwnerUser || owner == kOwnerSystem ||
                  owner == kOwnerAdministrators));
  if (usable) return kLockUse;
  return place + 1 < kLockPlaces ? kLockTryNext : kLockGiveUp;
}

uint64_t LockPathHash(const WChar* path) {
  uint64_t hash = kFnvBasis;
  if (path[0] == '\\' && path[1] == '\\' && path[2] == '?' && path[3] == '\\') {
    path += 4;
    if ((path[0] | 0x20) == 'u' && (path[1] | 0x20) == 'n' &&
        (path[2] | 0x20) == 'c' && path[3] == '\\') {
      // \\?\UNC\server\share is \\server\share: one backslash here,
      // the other the one after UNC.
      path += 3;
      hash = HashByte(kFnvBasis, '\\');
    }
  }
  for (; *path != 0; ++path) {
    unsigned c = *path;
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    // An ASCII unit as its byte, any other as three bytes that no ASCII
    // one gives: 1110xxxx, then two of 10xxxxxx.
    unsigned char bytes[3] = {static_cast<unsigned char>(c)};
    size_t count = 1;
    if (c >= 0x80) {
      bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
      bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      count = 3;
    }
    hash = HashBytes(hash, bytes, count);
  }
  return hash;
}

size_t SidLength(const unsigned char* sid, size_t available) {
  // Revision, count of parts, a 6-byte authority, 4 bytes a part (at most
  // 15 of them).
  if (sid == NULL || available < 8 || sid[0] != 1 || sid[1] > 15) return 0;
  size_t length = 8 + 4 * static_cast<size_t>(sid[1]);
  return length <= available ? length : 0;
}

uint64_t LockUserHash(const unsigned char* sid, size_t length) {
  return HashBytes(kFnvBasis, sid, length);
}

LockOwner ClassifyOwner(const unsigned char* owner, size_t owner_length,
                        const unsigned char* user, size_t user_length) {
  if (owner == NULL || SidLength(owner, owner_length) != owner_length) {
    return kOwnerUnreadable;
  }
  if (SameSid(owner, owner_length, user, user_length)) return kOwnerUser;
  if (SameSid(owner, owner_length, kSystemSid, kSystemSidLength)) {
    return kOwnerSystem;
  }
  if (SameSid(owner, owner_length, kAdministratorsSid,
              kAdministratorsSidLength)) {
    return kOwnerAdministrators;
  }
  return kOwnerOther;
}

const unsigned char* OwnerOfDescriptor(const unsigned char* descriptor,
                                       size_t size, size_t* owner_length) {
  *owner_length = 0;
  // Revision 1 and SE_SELF_RELATIVE, or offsets mean nothing.
  if (descriptor == NULL || size < kDescriptorHeader || descriptor[0] != 1 ||
      (descriptor[3] & 0x80) == 0) {
    return NULL;
  }
  uint32_t offset = Little32(descriptor + 4);
  if (offset == 0 || offset >= size) return NULL;
  size_t length = SidLength(descriptor + offset, size - offset);
  if (length == 0) return NULL;
  *owner_length = length;
  return descriptor + offset;
}

size_t BuildLockDescriptor(const unsigned char* user, size_t user_length,
                           const unsigned char* token_owner,
                           size_t token_owner_length, unsigned char* out,
                           size_t capacity) {
  if (user_length == 0 || SidLength(user, user_length) != user_length) return 0;
  const unsigned char* owner = user;
  size_t owner_length = user_length;
  if (token_owner != NULL &&
      SameSid(token_owner, token_owner_length, kAdministratorsSid,
              kAdministratorsSidLength)) {
    owner = kAdministratorsSid;
    owner_length = kAdministratorsSidLength;
  }
  size_t user_ace = kAceHeader + user_length;
  size_t dacl_size = kAclHeader + user_ace + sizeof kTrustedAces;
  size_t size = kDescriptorHeader + owner_length + sizeof kLabelAcl + dacl_size;
  if (size > capacity) return 0;
  // Revision 1; SE_SELF_RELATIVE | SE_SACL_PRESENT | SE_DACL_PRESENT; the
  // owner first, then the SACL and the DACL; no group: the system gives
  // the creator's. SIDs are whole words long, so every part stays aligned.
  memset(out, 0, size);
  out[0] = 1;
  out[2] = 0x14;
  out[3] = 0x80;
  out[4] = kDescriptorHeader;
  unsigned char* at = out + kDescriptorHeader;
  memcpy(at, owner, owner_length);
  at += owner_length;
  out[12] = static_cast<unsigned char>(at - out);
  memcpy(at, kLabelAcl, sizeof kLabelAcl);
  at += sizeof kLabelAcl;
  out[16] = static_cast<unsigned char>(at - out);
  at[0] = 2;  // ACL_REVISION
  PutLittle16(at + 2, dacl_size);
  at[4] = 3;  // ACEs
  at += kAclHeader;
  PutLittle16(at + 2, user_ace);  // an allowed ACE, no flags
  memcpy(at + 4, kMutexAllAccess, sizeof kMutexAllAccess);
  memcpy(at + kAceHeader, user, user_length);
  memcpy(at + user_ace, kTrustedAces, sizeof kTrustedAces);
  return size;
}

void LockObjectName(LockPlace place, uint64_t path_hash, uint64_t user_hash,
                    WChar* out) {
  static const char kGlobal[] = "Global\\ZivraNsisPlugin-";
  static const char kLocal[] = "Local\\ZivraNsisPlugin-";
  const char* prefix = place == kLockSession ? kLocal : kGlobal;
  while (*prefix != '\0') *out++ = *prefix++;
  out = PutHex(out, path_hash);
  if (place != kLockShared) {
    *out++ = '-';
    out = PutHex(out, user_hash);
  }
  *out = 0;
}

}  // namespace zivra
