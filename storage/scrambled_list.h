// A scrambled file as a list of entries: texts separated by spaces, as
// AppendScrambledFile leaves them. An entry equal to a text is an occurrence
// of it that starts at the content's start or right after a space and ends
// at the content's end or right before a space, so "Pro" is no entry of
// " Professional". A text with inner spaces is matched as that run of bytes
// and may span entries added one by one.
//
// Both operations hold the file's lock from the load to the replace (see
// ScopedFileLock), the one that AppendScrambledFile takes, and leave the
// file as it was in every case but kListChanged.
#ifndef ZIVRA_STORAGE_SCRAMBLED_LIST_H_
#define ZIVRA_STORAGE_SCRAMBLED_LIST_H_

#include <stdint.h>

#include "base/string.h"
#include "port/env.h"
#include "storage/text_rules.h"

namespace zivra {

enum ListOutcome {
  kListChanged,      // the entry was added, or every one equal was removed
  kListUnchanged,    // already an entry; or no such entry, or no file
  kListRefused,      // the text may not be an entry, or the file name is
                     // refused (RefusesWrite): nothing was looked at
  kListNotText,      // the plain content is no text in the code page: most
                     // likely another spelling's file; untouched
  kListUnreadable,   // the file exists but could not be read whole
  kListWriteFailed,  // the new content or the deletion failed: old file kept
  kListBusy,         // another process held the file's lock all along
  kListNoMemory,     // an invalid key_text or text, or memory ran out
};

// Adds one space and text to the plain content unless text is already an
// entry of it; a missing file starts from the empty content. A text that
// CheckNewEntry or RefusesWrite refuses gives kListRefused.
ListOutcome AddScrambledEntry(const String& key_text, const char* path,
                              const String& text,
                              int code_page = kAnsiCodePage);

// Removes every entry equal to text, and with each one space: the one before
// it, or for an entry at the content's start the one after it. A content
// left empty or only spaces deletes the file, and any copy of it that a
// replace left beside it; its folders stay. A missing file is kListUnchanged.
// A text that CheckRemovedEntry refuses, or that is no text in code_page,
// gives kListRefused.
ListOutcome RemoveScrambledEntry(const String& key_text, const char* path,
                                 const String& text,
                                 int code_page = kAnsiCodePage);

}  // namespace zivra

#endif  // ZIVRA_STORAGE_SCRAMBLED_LIST_H_
