// Scrambled files as wholes: write a text as a file's content, or add one to
// a file's collection of texts, scrambled under the key of a path text. The
// plug-in's commands pass the file's own path as the key text; the
// command-line tool may name another, the text an installer used.
//
// Each operation holds the file's system-wide lock while it works (see
// Env::LockFile), so that operations on one file from several processes
// behave as if run one after another. One that cannot have the lock within
// kFileLockWaitMs fails and leaves the file as it was; only the folders on
// the path, which the writing ones make before they lock, may be new. The
// writing ones refuse a file whose copies cannot be named (CopiesFit)
// before they make anything.
#ifndef ZIVRA_STORAGE_SCRAMBLED_FILE_H_
#define ZIVRA_STORAGE_SCRAMBLED_FILE_H_

#include <stdint.h>

#include "base/string.h"
#include "port/env.h"
#include "port/file_path.h"
#include "storage/find_in_scrambled.h"
#include "storage/text_rules.h"

namespace zivra {

// What the writing operations refuse before they change anything: a text
// that is no text in code_page (CheckText), and a path text whose file
// name Windows opens as another one (RefusedAsAnotherFile) where no file
// is at path yet, which the operation would create. A file that is there
// already is written under the content rule, which tells another
// spelling's file by its content.
bool RefusesWrite(const String& key_text, const FilePath& path,
                  const char* text, int32_t length, int code_page);

// Scrambles length bytes of text in place and writes them as the whole
// file. An empty text writes nothing and gives false, as does a timeout,
// a refused text or name (RefusesWrite, which leaves text as it was) or an
// invalid key_text (its allocation failed).
bool WriteScrambledFile(const String& key_text, const char* path, char* text,
                        int32_t length, int code_page = kAnsiCodePage);

enum AppendOutcome {
  kAppended,
  kAlreadyPresent,  // the text occurs in the plain content: nothing written
  kUnreadable,      // the file exists but could not be read whole: untouched
  kWriteFailed,     // the old content is still in place
  kBusy,            // another process held the file's lock all along
  kNoMemory,        // memory ran out before the write: untouched
  kRefused,         // RefusesWrite: nothing looked at, nothing made
  kNotText,         // the plain content is no text in the code page: most
                    // likely another spelling's file; untouched
};

// Adds one space and text to the file's plain content unless text already
// occurs in it. A missing file starts from an empty content; an existing
// one is changed only when its plain content is text in code_page. An invalid
// key_text or text gives kNoMemory, as does memory running out for the
// search window or a missing file's new content; a file for whose content no
// buffer could be had gives kUnreadable, and a failed allocation in the
// folder walk or the write kWriteFailed. The file is untouched in every case
// but kAppended.
AppendOutcome AppendScrambledFile(const String& key_text, const char* path,
                                  const String& text,
                                  int code_page = kAnsiCodePage);

// How an append looks for text in the file's content: in bytes, size bytes
// still scrambled as loaded, which it leaves so unless it finds text. When
// the text is absent, *plain tells whether the content is PlainAscii
// (false: it may be, or not), which spares the append its content check.
typedef SearchOutcome (*ContentSearch)(const String& key_text, char* bytes,
                                       int32_t size, const String& text,
                                       bool* plain);

// AppendScrambledFile with another search for text, by which its outcomes
// follow (the lists' whole entries).
AppendOutcome AppendScrambledUnless(const String& key_text, const char* path,
                                    const String& text, ContentSearch search,
                                    int code_page = kAnsiCodePage);

// The file's bytes, still scrambled, loaded whole (System::Load); the
// caller holds its lock. *missing tells a missing file from one that could
// not be read.
bool LoadScrambled(const FilePath& path, String* scrambled, bool* missing);

// The plain content of the file: true with *plain set when the file was
// read whole, text or not (CheckText tells); *missing tells a missing file from
// an unreadable or locked one. Out of memory (an invalid key_text or *plain
// included) gives false and *missing false.
bool ReadScrambledFile(const String& key_text, const char* path, String* plain,
                       bool* missing);

}  // namespace zivra

#endif  // ZIVRA_STORAGE_SCRAMBLED_FILE_H_
