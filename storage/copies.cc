#include "storage/copies.h"

#include <string.h>

#include "port/env.h"

namespace zivra {

namespace {

bool Suffixed(const char* target, const char* suffix, char* out) {
  size_t length = strlen(target);
  size_t suffix_length = strlen(suffix);
  if (length + suffix_length + 1 > static_cast<size_t>(kCopyPathCapacity)) {
    return false;
  }
  memcpy(out, target, length);
  memcpy(out + length, suffix, suffix_length + 1);
  return true;
}

}  // namespace

bool Copies::Name(const char* target) {
  return Suffixed(target, ".zvrtmp", partial) &&
         Suffixed(target, ".zvrnew", complete) &&
         Suffixed(target, ".zvrold", old);
}

bool SettleCopies(const char* target, const Copies& copies,
                  bool remove_partial) {
  if (remove_partial) g_env->Remove(copies.partial);
  bool settled = true;
  // The replace that left it may have been one that reported a failure:
  // its content is whole all the same, and newer than the target's.
  if (OnDisk(copies.complete)) {
    settled = g_env->Replace(copies.complete, target, copies.old) ||
              !OnDisk(copies.complete);
  }
  if (OnDisk(copies.old)) {
    if (OnDisk(target)) {
      g_env->Remove(copies.old);
    } else if (settled) {
      g_env->Rename(copies.old, target);  // the one whole content left
    }
  }
  return settled;
}

}  // namespace zivra
