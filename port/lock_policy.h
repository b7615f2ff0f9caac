// What the Windows file lock decides, apart from the calls that observe:
// the name of each object it may use, the security descriptor it gives a
// new one, whom it trusts as the owner of one that already exists, and
// what it does after each outcome. Platform-free, so that every branch is
// tested natively; file_lock_win32.cc makes the calls.
//
// A file's lock is a mutex, named after a hash of the file's full path, in
// up to three places, tried in order:
//   kLockShared   Global\ZivraNsisPlugin-<path>: one name for every
//                 process of every user in every session;
//   kLockUser     Global\ZivraNsisPlugin-<path>-<user>: the user's own,
//                 across sessions;
//   kLockSession  Local\ZivraNsisPlugin-<path>-<user>: the user's own, in
//                 this session only.
// A new object grants full access to the user, SYSTEM and Administrators
// only, and carries a Low integrity label that stops nobody from waiting
// on it: an elevated installer's lock is then open to the same user's
// processes that run without elevation. Its owner is the user, or the
// Administrators group for an elevated process, whose objects every
// elevated process of every administrator then shares. An object that
// exists already is used only when its owner is the user, SYSTEM or
// Administrators; one that another user made, one that we may not open or
// read, or a name held by an object of another kind may be a squatter's:
// the next place is tried. A process that finds no usable place gets no
// lock.
//
// Across users, then, only elevated processes and SYSTEM share a lock:
// what a file in a machine-wide folder (ProgramData, Program Files)
// needs, which per-machine installers write. A file in a user's profile
// needs the user's own processes only. Processes of two users that run
// without elevation do not exclude each other: whatever either made first
// the other passes over, or may not open.
#ifndef ZIVRA_PORT_LOCK_POLICY_H_
#define ZIVRA_PORT_LOCK_POLICY_H_

#include <stddef.h>
#include <stdint.h>

#include "port/wide_char.h"

namespace zivra {

enum LockPlace { kLockShared, kLockUser, kLockSession, kLockPlaces };

// What creating the object at one place gave.
enum LockOutcome {
  kLockCreated,    // a new object, with our descriptor
  kLockOpened,     // an object that existed
  kLockDenied,     // the object exists and refuses us
  kLockWrongKind,  // the name is held by an object that is no mutex
  kLockFailed,     // any other failure
};

// Who owns an object that existed.
enum LockOwner {
  kOwnerUser,
  kOwnerSystem,
  kOwnerAdministrators,
  kOwnerOther,
  kOwnerUnreadable,  // its owner could not be read
};

enum LockStep { kLockUse, kLockTryNext, kLockGiveUp };

// The step after outcome at place; owner matters only for kLockOpened.
LockStep DecideLock(LockPlace place, LockOutcome outcome, LockOwner owner);

// FNV-1a over the full path, after ASCII case folding and with slashes as
// backslashes, without a \\?\ or \\?\UNC\ prefix (a UNC path keeps its two
// leading backslashes): every spelling that resolves to one full path
// gives one hash. An ASCII unit counts as its byte, so an ASCII path hashes
// as the byte text did, any other as three bytes of its own.
uint64_t LockPathHash(const WChar* full_path);

// Security identifiers, in their binary form. SidLength is 0 when sid is
// not one (too short for its count of parts, or a revision other than 1).
size_t SidLength(const unsigned char* sid, size_t available);
uint64_t LockUserHash(const unsigned char* sid, size_t length);
LockOwner ClassifyOwner(const unsigned char* owner, size_t owner_length,
                        const unsigned char* user, size_t user_length);

// The owner's SID in a self-relative security descriptor of size bytes, or
// null when the descriptor is malformed or names no owner.
const unsigned char* OwnerOfDescriptor(const unsigned char* descriptor,
                                       size_t size, size_t* owner_length);

// The new object's self-relative security descriptor: full access for
// user, SYSTEM and Administrators, a Low label with no-write-up, and an
// owner set, not left to the system: Administrators when that is the
// token's default owner (an elevated process), else the user. Gives its
// size, or 0 when user is no SID or capacity is too small.
const size_t kLockDescriptorCapacity = 256;
size_t BuildLockDescriptor(const unsigned char* user, size_t user_length,
                           const unsigned char* token_owner,
                           size_t token_owner_length, unsigned char* out,
                           size_t capacity);

// The object's name at place, NUL-terminated.
const int kLockNameCapacity = 64;
void LockObjectName(LockPlace place, uint64_t path_hash, uint64_t user_hash,
                    WChar* out);

}  // namespace zivra

#endif  // ZIVRA_PORT_LOCK_POLICY_H_
