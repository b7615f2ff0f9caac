#include "storage/find_in_scrambled.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "base/find.h"
#include "base/window_look.h"
#include "port/env.h"
#include "scramble/scramble.h"
#include "storage/text_rules.h"

namespace zivra {

namespace {

// What the search of one stretch has come to.
enum Stretch { kOpen, kMatched, kEnded };

inline int32_t RoundUp32(int32_t v) { return (v + 31) & ~31; }

}  // namespace

// The stretches (see StretchCursor) are searched side by side, a piece of
// each at a time, unscrambled into a window of the stretch's own behind
// the last lead bytes of its window before, through which a match across
// the two is found. The windows take turns between two sets, so that the
// lanes look over one set (WindowLook) while they fill the other, and only
// windows where they saw something are searched through. Each piece is
// looked over for PlainAscii while it is in the cache.
SearchOutcome FindInScrambled(const String& key_text, const char* scrambled,
                              int32_t size, const String& text, bool* plain) {
  bool all_plain = size >= 0;
  if (plain != nullptr) *plain = false;
  if (size <= 0) {
    if (plain != nullptr) *plain = all_plain;
    return kTextAbsent;
  }
  const char* needle = text.data;
  int32_t n = static_cast<int32_t>(strlen(needle));
  if (n == 0) return kTextFound;
  // Stretches no shorter than the needle, so that a match spans at most
  // one joint. The content ends in the first stretch with a NUL, and a
  // match counts if it starts before that: in a stretch searched before
  // it, or across the joint of two stretches or of the last one and the
  // tail.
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
  size_t bytes =
      2 * set + static_cast<size_t>(count) * (n - 1) + FindPadding(n) + 31;
  char* block = static_cast<char*>(g_env->Malloc(bytes));
  if (block == nullptr) return kSearchNoMemory;
  char* windows = block + (-reinterpret_cast<uintptr_t>(block) & 31);
  char* heads = windows + 2 * set;

  Stretch state[kMaxLanes] = {};
  char* into = windows;          // the set that the next piece goes to
  char* before = windows + set;  // the set of the piece before, to search
  int32_t before_piece = 0;
  // Before the content, as if an empty piece: bytes that are neither a NUL
  // nor the needle's first.
  memset(before, needle[0] == 1 ? 2 : 1, set);
  WindowLook look(room, needle, n);
  for (int32_t done = 0; state[0] == kOpen;) {
    int32_t piece = stretch - done < most ? stretch - done : most;
    // The lanes look over all of the windows before only while they
    // unscramble a piece as long; the last windows are searched through.
    look.Aim(reinterpret_cast<const unsigned char*>(before));
    if (piece > 0) {
      cursor.Copy(scrambled, into + lead, static_cast<int32_t>(room), piece,
                  piece == before_piece ? &look : nullptr);
      for (int k = 0; all_plain && k < count; ++k) {
        all_plain = PlainAscii(into + k * room + lead, piece);
      }
    }
    for (int k = 0; look.hit && k < count; ++k) {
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
      memcpy(window, before + k * room + before_piece,
             static_cast<size_t>(lead));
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

  SearchOutcome result = kTextAbsent;
  for (int k = 0; k < count; ++k) {
    if (state[k] == kMatched) {
      result = kTextFound;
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
      all_plain = all_plain && PlainAscii(window + lead, tail);
    }
    int32_t end;
    if (FindBeforeNul(window, lead + after, needle, n, &end) >= 0) {
      result = kTextFound;
      break;
    }
  }
  g_env->Free(block);
  if (plain != nullptr && result == kTextAbsent) *plain = all_plain;
  return result;
}

}  // namespace zivra
