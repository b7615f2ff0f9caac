#include "storage/scrambled_file.h"

#include <stdint.h>
#include <string.h>

#include "base/find.h"
#include "port/env.h"
#include "scramble/scramble.h"
#include "storage/system.h"

namespace zivra {

namespace {

// The file's system-wide lock, held for one whole operation, so that
// operations on one file from several processes run one after another.
class FileLocked {
 public:
  explicit FileLocked(const char* path)
      : lock_(g_env->LockFile(path, kFileLockWaitMs)) {}
  ~FileLocked() {
    if (lock_ != nullptr) g_env->UnlockFile(lock_);
  }
  bool held() const { return lock_ != nullptr; }

 private:
  FileLocked(const FileLocked&) = delete;
  FileLocked& operator=(const FileLocked&) = delete;
  FileLock* lock_;
};

// The file's bytes, still scrambled; the caller holds its lock.
bool LoadScrambled(const char* path, String* scrambled, bool* missing) {
  char* loaded;
  int32_t size;
  bool read = System::Load(path, &loaded, &size);
  *missing = !read && size == -1;
  if (!read) return false;
  // Every loaded byte is kept, NUL bytes included, without a copy.
  scrambled->Adopt(loaded, size);
  return scrambled->Valid();
}

}  // namespace

bool WriteScrambledFile(const String& key_text, const char* path, char* text,
                        int32_t length) {
  // An invalid key reads as the empty path text: it would scramble the
  // text under a key no reader uses.
  if (!key_text.Valid()) return false;
  Scramble(key_text, text, length);
  if (text == nullptr || length <= 0) return false;
  // Folders first: on POSIX the lock lives on the file's folder.
  if (!System::MakeFolders(path)) return false;
  FileLocked lock(path);
  return lock.held() && System::SaveInFolders(path, text, length);
}

bool ReadScrambledFile(const String& key_text, const char* path,
                       String* plain, bool* missing) {
  *missing = false;
  if (!key_text.Valid() || !plain->Valid()) return false;
  {
    FileLocked lock(path);
    if (!lock.held() || !LoadScrambled(path, plain, missing)) return false;
  }
  Scramble(key_text, plain->data, plain->length);
  return true;
}

namespace {

// The plain content is searched a window at a time: each window is
// unscrambled from the file's bytes, which stay as they are, and a match
// across two windows is found through the needle's length less one bytes
// kept from the window before.
const int32_t kSearchWindow = 192 * 1024;

enum Search { kFound, kAbsent, kSearchNoMemory };

// Whether text occurs in the plain content of the size scrambled bytes,
// read only up to the content's first NUL byte, as String::Find reads it:
// an empty content holds nothing, an empty text is in every other one.
Search FindInScrambled(const String& key_text, const char* scrambled,
                       int32_t size, const String& text) {
  if (size <= 0) return kAbsent;
  int32_t n = static_cast<int32_t>(strlen(text.data));
  if (n == 0) return kFound;
  // A short content needs no more window than itself. The window starts
  // on a multiple of 32 bytes, where the search reads its blocks whole
  // from one cache line or two, never three.
  int32_t most = size < kSearchWindow ? size : kSearchWindow;
  char* block =
      static_cast<char*>(g_env->Malloc(static_cast<size_t>(most) + n + 31));
  if (block == nullptr) return kSearchNoMemory;
  char* window = block + (-reinterpret_cast<uintptr_t>(block) & 31);
  Search result = kAbsent;
  ScrambleCursor cursor(key_text);
  int32_t kept = 0;
  for (int32_t at = 0; at < size;) {
    int32_t piece = size - at < most ? size - at : most;
    cursor.Copy(scrambled + at, window + kept, piece);
    int32_t end;
    if (FindBeforeNul(window, kept + piece, text.data, n, &end) >= 0) {
      result = kFound;
      break;
    }
    if (end < kept + piece) break;  // the searched content ends at a NUL
    kept = end < n - 1 ? end : n - 1;
    memmove(window, window + end - kept, static_cast<size_t>(kept));
    at += piece;
  }
  g_env->Free(block);
  return result;
}

}  // namespace

AppendOutcome AppendScrambledFile(const String& key_text, const char* path,
                                  const String& text) {
  // An invalid text would be searched and added as the empty text.
  if (!key_text.Valid() || !text.Valid()) return kNoMemory;
  if (!System::MakeFolders(path)) return kWriteFailed;  // names no file
  // From the load to the replace, or an append running beside this one
  // would be lost.
  FileLocked lock(path);
  if (!lock.held()) return kBusy;
  // The file's bytes stay scrambled, as they are: the keystream does not
  // depend on the content, so only the new tail, " text", is scrambled, at
  // the content's end, in the room the load leaves behind it.
  int32_t tail = 1 + text.length;
  char* bytes;
  int32_t size;
  bool read = System::LoadWithRoom(path, tail, &bytes, &size);
  // Only a missing file starts from an empty content. A file that exists
  // but could not be read whole keeps its content: rewriting it from
  // nothing would lose it.
  if (!read) {
    if (size != -1) return kUnreadable;
    size = 0;
    bytes = static_cast<char*>(g_env->Malloc(static_cast<size_t>(tail) + 1));
    if (bytes == nullptr) return kNoMemory;
  }
  AppendOutcome outcome;
  switch (FindInScrambled(key_text, bytes, size, text)) {
    case kFound:
      outcome = kAlreadyPresent;
      break;
    case kSearchNoMemory:
      outcome = kNoMemory;
      break;
    default:
      bytes[size] = ' ';
      memcpy(bytes + size + 1, text.data, static_cast<size_t>(text.length));
      ScrambleAt(key_text, bytes + size, tail, static_cast<uint64_t>(size));
      outcome = System::SaveInFolders(path, bytes, size + tail) ? kAppended
                                                                : kWriteFailed;
  }
  g_env->Free(bytes);
  return outcome;
}

}  // namespace zivra
