// What may stand in a scrambled file: its plain content must be text in the
// code page its installer writes, and an entry of a list must be one word.
// A file read under another spelling of its path unscrambles to bytes that
// are seldom text, so the content rule is what keeps such a file from being
// changed or answered; every text a command writes meets it, so that no
// list can lock itself out.
#ifndef ZIVRA_STORAGE_TEXT_RULES_H_
#define ZIVRA_STORAGE_TEXT_RULES_H_

#include <stdint.h>

#include "base/string.h"

namespace zivra {

// A code page for CheckText in which every byte from 0x80 on passes as it
// is, as the Linux tool takes bytes without --codepage; any other number is
// the Env's (kAnsiCodePage: the system's ANSI code page).
const int kNoCodePage = -1;

enum TextFault {
  kIsText,
  kControlByte,          // below 0x20 but tab, LF and CR, or 0x7F
  kNotInCodePage,        // bytes that make no character of the code page
  kEndsInsideCharacter,  // the last bytes begin a character left unfinished
};

// Whether a character is text: no control character but tab, LF and CR
// (0x7F and 0x80 to 0x9F are control characters), and no U+FFFD, which
// stands for bytes the code page does not define.
bool IsTextCodePoint(uint32_t code_point);

// Whether count bytes are text in code_page: every byte below 0x80 is a
// character of its own, tab, LF, CR and 0x20 to 0x7E passing; from 0x80 on
// the bytes of each character, one or a lead byte and its trail, must make
// one character of the code page that is text. *at, when not null, is the
// first byte at fault (count when there is none).
TextFault CheckText(int code_page, const char* bytes, int32_t count,
                    int32_t* at = nullptr);

// Whether every one of count bytes is 0x20 to 0x7E: text in every code
// page, found without asking it, at the speed of a copy.
bool PlainAscii(const char* bytes, int32_t count);

// CheckText over a content still scrambled under key_text, unscrambled a
// piece at a time into a bounded window: scrambled stays as it is. false
// when memory for the window ran out, *fault then kIsText.
bool CheckScrambledText(int code_page, const String& key_text,
                        const char* scrambled, int32_t size, TextFault* fault);

// Why a text may not be an entry of a list.
enum EntryFault {
  kEntryFine,
  kEntryEmpty,
  kEntryTooLong,     // over kMaxEntryLength bytes
  kEntryWhitespace,  // a space, tab, CR or LF (for a removal: tab, CR, LF)
  kEntryEdgeSpace,   // a removal's text beginning or ending with a space
};

// The longest entry text, in bytes: what the plug-in's text buffer holds.
const int32_t kMaxEntryLength = 4095;

// A new entry: one word, 1 to kMaxEntryLength bytes without a space, tab,
// CR or LF, since the list separates its entries by spaces.
EntryFault CheckNewEntry(const String& text);

// A removal's text: it may hold inner spaces, matched as a run of entries
// (a list filled before entries were one word holds such runs), but no
// tab, CR or LF, and no space at either end.
EntryFault CheckRemovedEntry(const String& text);

}  // namespace zivra

#endif  // ZIVRA_STORAGE_TEXT_RULES_H_
