// The copies a replace makes beside its target, named after that target
// alone: NAME.zvrtmp while it is being written, which a stop may leave
// partial; NAME.zvrnew once it is whole and on the disk; NAME.zvrold, the
// old file on its way out where the platform's replace takes that step. So
// the disk tells a complete copy from a partial one, and a command that
// holds the target's lock can finish a replace that was stopped midway.
#ifndef ZIVRA_STORAGE_COPIES_H_
#define ZIVRA_STORAGE_COPIES_H_

#include "port/env.h"

namespace zivra {

// Longest path of a copy, NUL included.
const int kCopyPathCapacity = 1100;

// Whether anything is at path: a file, a folder or a device alike.
inline bool OnDisk(const char* path) {
  return g_env->Kind(path, nullptr) != kMissing;
}

struct Copies {
  // False when the target's path is too long to name its copies.
  bool Name(const char* target);
  char partial[kCopyPathCapacity];
  char complete[kCopyPathCapacity];
  char old[kCopyPathCapacity];
};

// With the target's lock held: puts a complete copy that a stopped replace
// left in the target's place (it is the newest whole content), removes an
// old copy that the target supersedes or else puts it back, and removes a
// partial copy when remove_partial is set. False when a complete copy is
// still there afterwards: the target may then be missing although its
// content is not lost.
bool SettleCopies(const char* target, const Copies& copies,
                  bool remove_partial);

}  // namespace zivra

#endif  // ZIVRA_STORAGE_COPIES_H_
