#include "storage/scrambled_file.h"

#include <stdint.h>
#include <string.h>

#include "port/env.h"
#include "scramble/scramble.h"
#include "storage/copies.h"
#include "storage/find_in_scrambled.h"
#include "storage/path_rules.h"
#include "storage/scoped_file_lock.h"
#include "storage/system.h"
#include "storage/text_rules.h"

namespace zivra {

bool RefusesWrite(const String& key_text, const FilePath& path,
                  const char* text, int32_t length, int code_page) {
  return CheckText(code_page, text, length) != kIsText ||
         (RefusedAsAnotherFile(key_text.data) &&
          g_env->StatusOf(path, nullptr) != kFile);
}

bool LoadScrambled(const FilePath& path, String* scrambled, bool* missing) {
  char* loaded;
  int32_t size;
  bool read = System::Load(path, &loaded, &size);
  *missing = !read && size == -1;
  if (!read) return false;
  // Every loaded byte is kept, NUL bytes included, without a copy.
  scrambled->Adopt(loaded, size);
  return scrambled->Valid();
}

bool WriteScrambledFile(const String& key_text, const char* path, char* text,
                        int32_t length, int code_page) {
  // An invalid key reads as the empty path text: it would scramble the
  // text under a key no reader uses.
  if (!key_text.Valid() || RefusedAsDevice(path) || !CopiesFit(path)) {
    return false;
  }
  // The path's one resolution for the whole command.
  FilePath file(path);
  if (text != nullptr &&
      RefusesWrite(key_text, file, text, length, code_page)) {
    return false;
  }
  Scramble(key_text, text, length);
  if (text == nullptr || length <= 0) return false;
  // Folders first: on POSIX the lock lives on the file's folder.
  if (!System::MakeFolders(file)) return false;
  ScopedFileLock lock(file);
  return lock.held() && System::SaveInFolders(file, text, length);
}

bool ReadScrambledFile(const String& key_text, const char* path, String* plain,
                       bool* missing) {
  *missing = false;
  if (!key_text.Valid() || !plain->Valid() || RefusedAsDevice(path))
    return false;
  {
    FilePath file(path);
    ScopedFileLock lock(file);
    if (!lock.held() || !LoadScrambled(file, plain, missing)) return false;
  }
  Scramble(key_text, plain->data, plain->length);
  return true;
}

namespace {

SearchOutcome SearchAnywhere(const String& key_text, char* bytes, int32_t size,
                             const String& text, bool* plain) {
  return FindInScrambled(key_text, bytes, size, text, plain);
}

}  // namespace

AppendOutcome AppendScrambledUnless(const String& key_text, const char* path,
                                    const String& text, ContentSearch search,
                                    int code_page) {
  // An invalid text would be searched and added as the empty text.
  if (!key_text.Valid() || !text.Valid()) return kNoMemory;
  FilePath file(path);
  if (RefusesWrite(key_text, file, text.data, text.length, code_page)) {
    return kRefused;
  }
  // A device, a name too long for its copies, or no file at all.
  if (RefusedAsDevice(path) || !CopiesFit(path) || !System::MakeFolders(file)) {
    return kWriteFailed;
  }
  // From the load to the replace, or an append running beside this one
  // would be lost.
  ScopedFileLock lock(file);
  if (!lock.held()) return kBusy;
  // The file's bytes stay scrambled, as they are: the keystream does not
  // depend on the content, so only the new tail, " text", is scrambled, at
  // the content's end, in the room the load leaves behind it.
  int32_t tail = 1 + text.length;
  char* bytes;
  int32_t size;
  bool read = System::LoadWithRoom(file, tail, &bytes, &size);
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
  TextFault fault = kIsText;
  bool plain = false;
  switch (search(key_text, bytes, size, text, &plain)) {
    case kTextFound:
      outcome = kAlreadyPresent;
      break;
    case kSearchNoMemory:
      outcome = kNoMemory;
      break;
    default:
      // Only a content that is text is changed: any other is most likely
      // the file of another spelling of this path, under another key.
      if (!plain &&
          !CheckScrambledText(code_page, key_text, bytes, size, &fault)) {
        outcome = kNoMemory;
        break;
      }
      if (fault != kIsText) {
        outcome = kNotText;
        break;
      }
      bytes[size] = ' ';
      memcpy(bytes + size + 1, text.data, static_cast<size_t>(text.length));
      ScrambleAt(key_text, bytes + size, tail, static_cast<uint64_t>(size));
      outcome = System::SaveInFolders(file, bytes, size + tail, read)
                    ? kAppended
                    : kWriteFailed;
  }
  g_env->Free(bytes);
  return outcome;
}

AppendOutcome AppendScrambledFile(const String& key_text, const char* path,
                                  const String& text, int code_page) {
  return AppendScrambledUnless(key_text, path, text, SearchAnywhere, code_page);
}

}  // namespace zivra
