// The copies a replace makes beside its target, named after that target
// alone: NAME.zvrtmp while it is being written, which a stop may leave
// partial; NAME.zvrnew once it is whole and on the disk; NAME.zvrold, the
// old file on its way out where the platform's replace takes that step. So
// the disk tells a complete copy from a partial one, and a command that
// holds the target's lock can settle what a stopped replace left.
//
// One reading of what a stop left, for every command: a target in place is
// the content, and any copy beside it is a stopped command's unfinished
// work, which the next writer removes. Only beside a missing target (a
// two-step replace's middle) is a copy the content: the complete one, or
// else the old one.
#ifndef ZIVRA_STORAGE_COPIES_H_
#define ZIVRA_STORAGE_COPIES_H_

#include "port/env.h"
#include "port/file_path.h"

namespace zivra {

// Longest path of a copy, NUL included.
const int kCopyPathCapacity = 1100;

// Whether anything is at path: a file, a folder or a device alike.
inline bool OnDisk(const FilePath& path) {
  return g_env->StatusOf(path, nullptr) != kMissing;
}

// Whether the target's copies can be named: their names, the target's file
// name and a suffix, stay within the file system's limit on one name. No
// command writes a file whose copies cannot be named, since nothing could
// replace it safely; beside such a file no copy can exist.
bool CopiesFit(const char* target);

// The copies' paths come from the target's resolved path with a suffix
// added: a name the platform gives the target is the one its copies
// extend, and no copy's text is converted again.
struct Copies {
  // False when the copies cannot be named (CopiesFit), their paths are too
  // long or memory runs out.
  bool Name(const FilePath& target);
  FilePath partial;
  FilePath complete;
  FilePath old;

 private:
  char partial_text_[kCopyPathCapacity];
  char complete_text_[kCopyPathCapacity];
  char old_text_[kCopyPathCapacity];
};

// With the target's lock held and the target missing: puts the copy that
// holds the content in its place, the complete one or else the old one,
// and removes an old copy that the complete one supersedes. False when a
// copy that holds the content could not take the target's place.
bool RestoreTarget(const FilePath& target, const Copies& copies);

// With the target's lock held, before a write: removes the partial copy,
// and beside a target in place the complete and the old one too (a stopped
// command's work, which no reader took for the content); beside a missing
// target, RestoreTarget. False when a copy is left that the write would
// meet. *target_there says whether the target is then in place, which the
// lock keeps so until the write's replace. loaded: the caller read the
// target whole under the lock it holds, so it is in place without a look.
bool SettleBeforeWrite(const FilePath& target, const Copies& copies,
                       bool loaded, bool* target_there);

}  // namespace zivra

#endif  // ZIVRA_STORAGE_COPIES_H_
