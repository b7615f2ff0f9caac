#include "storage/scrambled_list.h"

#include <string.h>

#include "port/env.h"
#include "scramble/scramble.h"
#include "storage/path_rules.h"
#include "storage/scoped_file_lock.h"
#include "storage/scrambled_file.h"
#include "storage/system.h"

namespace zivra {

namespace {

// Where the first entry equal to the n bytes of text starts, at from or
// after it, or -1.
int32_t FindEntry(const char* content, int32_t size, const char* text,
                  int32_t n, int32_t from) {
  for (int32_t i = from; i + n <= size; ++i) {
    if (i > 0 && content[i - 1] != ' ') continue;
    if (i + n < size && content[i + n] != ' ') continue;
    if (memcmp(content + i, text, static_cast<size_t>(n)) == 0) return i;
  }
  return -1;
}

// Removes the entries equal to text in place and gives the length left.
// An entry's space before it has been copied unless an entry before took
// it; then the entry is at the start of what is left, and takes the space
// after it instead.
int32_t RemoveEntries(char* content, int32_t size, const char* text,
                      int32_t n) {
  int32_t kept = 0;
  int32_t read = 0;
  for (int32_t at; (at = FindEntry(content, size, text, n, read)) >= 0;) {
    memmove(content + kept, content + read, static_cast<size_t>(at - read));
    kept += at - read;
    read = at + n;
    if (kept > 0) {
      --kept;
    } else if (read < size) {
      ++read;
    }
  }
  memmove(content + kept, content + read, static_cast<size_t>(size - read));
  return kept + size - read;
}

bool OnlySpaces(const char* content, int32_t size) {
  for (int32_t i = 0; i < size; ++i) {
    if (content[i] != ' ') return false;
  }
  return true;
}

// Unscrambles the content to look for a whole entry, and scrambles it back
// where there is none.
SearchOutcome SearchEntries(const String& key_text, char* bytes, int32_t size,
                            const String& text, bool* plain) {
  Scramble(key_text, bytes, size);
  if (FindEntry(bytes, size, text.data, text.length, 0) >= 0) return kTextFound;
  *plain = PlainAscii(bytes, size);
  Scramble(key_text, bytes, size);
  return kTextAbsent;
}

}  // namespace

ListOutcome AddScrambledEntry(const String& key_text, const char* path,
                              const String& text, int code_page) {
  if (!key_text.Valid() || !text.Valid()) return kListNoMemory;
  if (CheckNewEntry(text) != kEntryFine) return kListRefused;
  switch (
      AppendScrambledUnless(key_text, path, text, SearchEntries, code_page)) {
    case kAppended:
      return kListChanged;
    case kAlreadyPresent:
      return kListUnchanged;
    case kUnreadable:
      return kListUnreadable;
    case kWriteFailed:
      return kListWriteFailed;
    case kBusy:
      return kListBusy;
    case kRefused:
      return kListRefused;
    case kNotText:
      return kListNotText;
    case kNoMemory:
      break;
  }
  return kListNoMemory;
}

ListOutcome RemoveScrambledEntry(const String& key_text, const char* path,
                                 const String& text, int code_page) {
  if (!key_text.Valid() || !text.Valid()) return kListNoMemory;
  if (CheckRemovedEntry(text) != kEntryFine ||
      CheckText(code_page, text.data, text.length) != kIsText) {
    return kListRefused;
  }
  if (RefusedAsDevice(path)) return kListUnreadable;
  FilePath file(path);
  ScopedFileLock lock(file);
  if (!lock.held()) return kListBusy;
  String content;
  bool missing;
  if (!LoadScrambled(file, &content, &missing)) {
    return missing ? kListUnchanged : kListUnreadable;
  }
  Scramble(key_text, content.data, content.length);
  // Another spelling's file, most likely: what looks like an entry in it
  // is none.
  if (CheckText(code_page, content.data, content.length) != kIsText) {
    return kListNotText;
  }
  int32_t kept =
      RemoveEntries(content.data, content.length, text.data, text.length);
  if (kept == content.length) return kListUnchanged;
  bool done;
  if (OnlySpaces(content.data, kept)) {
    done = System::Delete(file);
  } else {
    Scramble(key_text, content.data, kept);
    done = System::SaveInFolders(file, content.data, kept, true);
  }
  return done ? kListChanged : kListWriteFailed;
}

}  // namespace zivra
