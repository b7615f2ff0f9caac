#include "storage/copies.h"

#include <stdint.h>
#include <string.h>

#include "port/env.h"
#include "storage/path_rules.h"

namespace zivra {

namespace {

const char kPartialSuffix[] = ".zvrtmp";
const char kCompleteSuffix[] = ".zvrnew";
const char kOldSuffix[] = ".zvrold";
const int32_t kSuffixLength = sizeof kPartialSuffix - 1;
static_assert(sizeof kCompleteSuffix - 1 == kSuffixLength &&
                  sizeof kOldSuffix - 1 == kSuffixLength,
              "every copy's name is as long as the others");

// Removes what is at path; true when nothing is left there.
bool Cleared(const FilePath& path) {
  if (!OnDisk(path)) return true;
  g_env->Remove(path);
  return !OnDisk(path);
}

}  // namespace

bool CopiesFit(const char* target) {
  const char* name = FileNameOf(target);
  int32_t length = g_env->NameLength(name, static_cast<int32_t>(strlen(name)));
  return length >= 0 && length <= kMaxNameLength - kSuffixLength;
}

bool Copies::Name(const FilePath& target) {
  const size_t capacity = kCopyPathCapacity;
  return target.text() != nullptr && CopiesFit(target.text()) &&
         partial.Suffixed(target, kPartialSuffix, partial_text_, capacity) &&
         complete.Suffixed(target, kCompleteSuffix, complete_text_, capacity) &&
         old.Suffixed(target, kOldSuffix, old_text_, capacity);
}

bool RestoreTarget(const FilePath& target, const Copies& copies) {
  // The newest whole content; the replace that left it may have been one
  // that reported a failure after the old file went.
  if (OnDisk(copies.complete) &&
      !g_env->Replace(copies.complete, target, copies.old) &&
      OnDisk(copies.complete)) {
    return false;
  }
  if (!OnDisk(copies.old)) return true;
  if (OnDisk(target)) {
    g_env->Remove(copies.old);
    return true;
  }
  return g_env->Rename(copies.old, target);  // the one whole content left
}

bool SettleBeforeWrite(const FilePath& target, const Copies& copies,
                       bool loaded, bool* target_there) {
  g_env->Remove(copies.partial);
  *target_there = loaded || OnDisk(target);
  if (*target_there) return Cleared(copies.complete) && Cleared(copies.old);
  bool settled = RestoreTarget(target, copies);
  *target_there = OnDisk(target);  // a stopped command's copy may be in place
  return settled;
}

}  // namespace zivra
