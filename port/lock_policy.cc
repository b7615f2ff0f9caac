#include "port/lock_policy.h"

#include <string.h>

namespace zivra {

namespace {

// S-1-5-18, S-1-5-32-544 and the Low mandatory level S-1-16-4096.
const unsigned char kSystemSid[] = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
const unsigned char kAdministratorsSid[] = {1, 2,    0, 0, 0, 0, 0, 5,
                                            32, 0,   0, 0, 0x20, 2, 0, 0};
const unsigned char kLowLabelSid[] = {1, 1, 0, 0, 0, 0, 0, 16, 0, 0x10, 0, 0};

const uint32_t kMutexAllAccess = 0x1F0001;
const uint32_t kNoWriteUp = 1;
const unsigned char kAccessAllowedAce = 0;
const unsigned char kMandatoryLabelAce = 0x11;
const size_t kDescriptorHeader = 20;
const size_t kAclHeader = 8;
const size_t kAceHeader = 8;  // type, flags, size, mask

const uint64_t kFnvBasis = 14695981039346656037ULL;

inline uint64_t HashByte(uint64_t hash, unsigned byte) {
  return (hash ^ (byte & 0xFF)) * 1099511628211ULL;
}

void PutLittle16(unsigned char* at, size_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void PutLittle32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t Little32(const unsigned char* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

bool SameSid(const unsigned char* a, size_t a_length, const unsigned char* b,
             size_t b_length) {
  return a_length == b_length && memcmp(a, b, a_length) == 0;
}

// One ACL of count ACEs of type with mask, one per SID; gives its size.
size_t PutAcl(unsigned char* at, unsigned char type, uint32_t mask,
              const unsigned char* const* sids, const size_t* lengths,
              int count) {
  size_t size = kAclHeader;
  for (int i = 0; i < count; ++i) {
    unsigned char* ace = at + size;
    size_t ace_size = kAceHeader + lengths[i];
    ace[0] = type;
    ace[1] = 0;
    PutLittle16(ace + 2, ace_size);
    PutLittle32(ace + 4, mask);
    memcpy(ace + kAceHeader, sids[i], lengths[i]);
    size += ace_size;
  }
  at[0] = 2;  // ACL_REVISION
  at[1] = 0;
  PutLittle16(at + 2, size);
  PutLittle16(at + 4, static_cast<size_t>(count));
  PutLittle16(at + 6, 0);
  return size;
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
  if (path[0] == '\\' && path[1] == '\\' && path[2] == '?' &&
      path[3] == '\\') {
    path += 4;
    if ((path[0] | 0x20) == 'u' && (path[1] | 0x20) == 'n' &&
        (path[2] | 0x20) == 'c' && path[3] == '\\') {
      // \\?\UNC\server\share is \\server\share: one backslash here,
      // the other the one after UNC.
      path += 3;
      hash = HashByte(hash, '\\');
    }
  }
  for (; *path != 0; ++path) {
    uint32_t c = *path;
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c >= 0xD800 && c <= 0xDBFF && path[1] >= 0xDC00 && path[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (path[1] - 0xDC00);
      ++path;
    }
    // UTF-8; a lone surrogate takes the three bytes of its value.
    if (c < 0x80) {
      hash = HashByte(hash, c);
    } else if (c < 0x800) {
      hash = HashByte(hash, 0xC0 | (c >> 6));
      hash = HashByte(hash, 0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      hash = HashByte(hash, 0xE0 | (c >> 12));
      hash = HashByte(hash, 0x80 | ((c >> 6) & 0x3F));
      hash = HashByte(hash, 0x80 | (c & 0x3F));
    } else {
      hash = HashByte(hash, 0xF0 | (c >> 18));
      hash = HashByte(hash, 0x80 | ((c >> 12) & 0x3F));
      hash = HashByte(hash, 0x80 | ((c >> 6) & 0x3F));
      hash = HashByte(hash, 0x80 | (c & 0x3F));
    }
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
  uint64_t hash = kFnvBasis;
  for (size_t i = 0; i < length; ++i) hash = HashByte(hash, sid[i]);
  return hash;
}

LockOwner ClassifyOwner(const unsigned char* owner, size_t owner_length,
                        const unsigned char* user, size_t user_length) {
  if (owner == NULL || SidLength(owner, owner_length) != owner_length) {
    return kOwnerUnreadable;
  }
  if (SameSid(owner, owner_length, user, user_length)) return kOwnerUser;
  if (SameSid(owner, owner_length, kSystemSid, sizeof kSystemSid)) {
    return kOwnerSystem;
  }
  if (SameSid(owner, owner_length, kAdministratorsSid,
              sizeof kAdministratorsSid)) {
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
              sizeof kAdministratorsSid)) {
    owner = kAdministratorsSid;
    owner_length = sizeof kAdministratorsSid;
  }
  const unsigned char* label[] = {kLowLabelSid};
  const size_t label_length[] = {sizeof kLowLabelSid};
  const unsigned char* granted[] = {user, kSystemSid, kAdministratorsSid};
  const size_t granted_length[] = {user_length, sizeof kSystemSid,
                                   sizeof kAdministratorsSid};
  size_t sacl_size = kAclHeader + kAceHeader + sizeof kLowLabelSid;
  size_t dacl_size = kAclHeader;
  for (size_t length : granted_length) dacl_size += kAceHeader + length;
  size_t size = kDescriptorHeader + owner_length + sacl_size + dacl_size;
  if (size > capacity) return 0;
  memset(out, 0, kDescriptorHeader);
  out[0] = 1;  // SECURITY_DESCRIPTOR_REVISION
  // SE_SELF_RELATIVE | SE_SACL_PRESENT | SE_DACL_PRESENT; no group: the
  // system gives the creator's.
  PutLittle16(out + 2, 0x8000 | 0x0010 | 0x0004);
  // SIDs are whole words long, so every part stays aligned.
  size_t sacl = kDescriptorHeader + owner_length;
  size_t dacl = sacl + sacl_size;
  PutLittle32(out + 4, static_cast<uint32_t>(kDescriptorHeader));
  memcpy(out + kDescriptorHeader, owner, owner_length);
  PutLittle32(out + 12, static_cast<uint32_t>(sacl));
  PutLittle32(out + 16, static_cast<uint32_t>(dacl));
  PutAcl(out + sacl, kMandatoryLabelAce, kNoWriteUp, label, label_length, 1);
  PutAcl(out + dacl, kAccessAllowedAce, kMutexAllAccess, granted,
         granted_length, 3);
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
