#include "storage/scrambled_file.h"

#include <stdint.h>
#include <string.h>

#include "base/find.h"
#include "port/env.h"
#include "scramble/scramble.h"
#include "storage/file_locked.h"
#include "storage/system.h"

namespace zivra {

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

// The plain content is searched a piece of each of its stretches (see
// StretchCursor) at a time, the stretches side by side: each piece is
// unscrambled from the file's bytes, which stay as they are, into a window
// of its stretch's own, behind the last lead bytes of the stretch's window
// before, through which a match across the two is found. The windows take
// turns between two sets: while the lanes unscramble a piece into one,
// they look over the other's windows, the piece before, for a NUL or a
// place with the needle's first and last bytes (see LaneFilter), and only
// windows where they saw one are searched through. In a content without
// them the search then costs little more than the keystream's pass. The
// two sets of 2 KiB pieces take 16 KiB, as one set of 4 KiB pieces did:
// a small file's search then touches fewer fresh pages of the heap.
const int32_t kSearchPiece = 2 * 1024;

enum Search { kFound, kAbsent, kSearchNoMemory };

// What the search of one stretch has come to.
enum Stretch { kOpen, kMatched, kEnded };

inline int32_t RoundUp32(int32_t v) { return (v + 31) & ~31; }

// Whether text occurs in the plain content of the size scrambled bytes,
// read only up to the content's first NUL byte, as String::Find reads it:
// an empty content holds nothing, an empty text is in every other one.
// The content's end is then in the first stretch with a NUL, and a match
// counts if it starts before that: in a stretch searched before it, or
// across the joint of two stretches or of the last one and the tail.
Search FindInScrambled(const String& key_text, const char* scrambled,
                       int32_t size, const String& text) {
  if (size <= 0) return kAbsent;
  const char* needle = text.data;
  int32_t n = static_cast<int32_t>(strlen(needle));
  if (n == 0) return kFound;
  // Stretches no shorter than the needle, so that a match spans at most
  // one joint.
  StretchCursor cursor(key_text, size, n);
  const int count = cursor.stretches();
  const int32_t stretch = cursor.stretch_bytes();
  const int32_t tail = size - count * stretch;
  const int32_t most = stretch < kSearchPiece ? stretch : kSearchPiece;
  // Each window: the lead, then the piece, which starts on a multiple of
  // 32 bytes, where the search reads whole blocks from one cache line or
  // two, never three. A match that ends in the piece starts in the two,
  // since the lead is no shorter than n - 1 bytes. At the end a window
  // holds its stretch's joint with the next: the lead, then the next
  // stretch's first n - 1 bytes, or the tail.
  const int32_t lead = RoundUp32(n - 1);
  int32_t space = tail > n - 1 ? tail : n - 1;
  if (space < most) space = most;
  const size_t room = static_cast<size_t>(lead + RoundUp32(space));
  const size_t set = static_cast<size_t>(count) * room;
  // The two sets, then the first n - 1 bytes of each stretch, and the
  // padding that lets the search of the last window read past its end, as
  // it reads past the others' into the next.
  size_t bytes = 2 * set + static_cast<size_t>(count) * (n - 1) +
                 FindPadding(n) + 31;
  char* block = static_cast<char*>(g_env->Malloc(bytes));
  if (block == nullptr) return kSearchNoMemory;
  char* windows = block + (-reinterpret_cast<uintptr_t>(block) & 31);
  char* heads = windows + 2 * set;

  Stretch state[kMaxLanes] = {};
  char* into = windows;           // the set that the next piece goes to
  char* before = windows + set;   // the set of the piece before, to search
  int32_t before_piece = 0;
  // Before the content, as if an empty piece: bytes that are neither a NUL
  // nor the needle's first.
  memset(before, needle[0] == 1 ? 2 : 1, set);
  LaneFilter filter = {nullptr, room, n, static_cast<unsigned char>(needle[0]),
                       static_cast<unsigned char>(needle[n - 1]), true};
  for (int32_t done = 0; state[0] == kOpen;) {
    int32_t piece = stretch - done < most ? stretch - done : most;
    // The lanes look over all of the windows before only while they
    // unscramble a piece as long; the last windows are searched through.
    filter.text = reinterpret_cast<const unsigned char*>(before);
    filter.hit = true;
    if (piece > 0) {
      cursor.Copy(scrambled, into + lead, static_cast<int32_t>(room), piece,
                  piece == before_piece ? &filter : nullptr);
    }
    for (int k = 0; filter.hit && k < count; ++k) {
      if (state[k] != kOpen) continue;
      int32_t length = lead + before_piece, end;
      if (FindBeforeNul(before + k * room, length, needle, n, &end) >= 0) {
        state[k] = kMatched;
      } else if (end < length) {
        state[k] = kEnded;  // the content ends at a NUL here
      }
    }
    if (piece == 0) break;
    for (int k = 0; k < count; ++k) {
      char* window = into + k * room;
      memcpy(window, before + k * room + before_piece, static_cast<size_t>(lead));
      if (done < n - 1) {
        int32_t take = n - 1 - done < piece ? n - 1 - done : piece;
        memcpy(heads + static_cast<size_t>(k) * (n - 1) + done, window + lead,
               static_cast<size_t>(take));
      }
    }
    before = into;
    before_piece = piece;
    into = into == windows ? windows + set : windows;
    done += piece;
  }

  Search result = kAbsent;
  for (int k = 0; k < count; ++k) {
    if (state[k] == kMatched) {
      result = kFound;
      break;
    }
    if (state[k] == kEnded) break;
    char* window = into + k * room;
    memcpy(window, before + k * room + before_piece, static_cast<size_t>(lead));
    int32_t after = n - 1;
    if (k + 1 < count) {
      memcpy(window + lead, heads + static_cast<size_t>(k + 1) * (n - 1),
             static_cast<size_t>(after));
    } else {
      after = tail;
      cursor.Tail(scrambled, window + lead, tail);
    }
    int32_t end;
    if (FindBeforeNul(window, lead + after, needle, n, &end) >= 0) {
      result = kFound;
      break;
    }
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
