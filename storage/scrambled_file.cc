#include "storage/scrambled_file.h"

#include "port/env.h"
#include "scramble/scramble.h"
#include "storage/system.h"

namespace zivra {

bool WriteScrambledFile(const String& key_text, const char* path, char* text,
                        int32_t length) {
  // An invalid key reads as the empty path text: it would scramble the
  // text under a key no reader uses.
  if (!key_text.Valid()) return false;
  Scramble(key_text, text, length);
  return System::Save(path, text, length);
}

bool ReadScrambledFile(const String& key_text, const char* path,
                       String* plain, bool* missing) {
  *missing = false;
  if (!key_text.Valid() || !plain->Valid()) return false;
  char* loaded;
  int32_t size;
  bool read = System::Load(path, &loaded, &size);
  *missing = !read && size == -1;
  if (!read) return false;
  Scramble(key_text, loaded, size);
  // Every loaded byte is kept, NUL bytes included, without a copy.
  plain->Adopt(loaded, size);
  return plain->Valid();
}

AppendOutcome AppendScrambledFile(const String& key_text, const char* path,
                                  const String& text) {
  // An invalid text would be searched and added as the empty text.
  if (!key_text.Valid() || !text.Valid()) return kNoMemory;
  String content;
  if (!content.Valid()) return kNoMemory;
  bool missing;
  // Only a missing file starts from an empty content. A file that exists
  // but could not be read whole keeps its content: rewriting it from
  // nothing would lose it.
  if (!ReadScrambledFile(key_text, path, &content, &missing) && !missing) {
    return kUnreadable;
  }
  if (content.Find(text, 0) >= 0) return kAlreadyPresent;
  if (content.length > INT32_MAX - 1 - text.length) return kUnreadable;
  // One copy of the content: the separator joins the text first.
  String extended = content.Concat(String(" ").Concat(text));
  if (!extended.Valid()) return kNoMemory;
  Scramble(key_text, extended.data, extended.length);
  return System::Save(path, extended.data, extended.length) ? kAppended
                                                            : kWriteFailed;
}

}  // namespace zivra
