#include "storage/text_rules.h"

#include <string.h>

#include "port/cpu.h"
#include "port/env.h"
#include "scramble/scramble.h"

namespace zivra {

bool IsTextCodePoint(uint32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  return !(c >= 0x7F && c <= 0x9F) && c != 0xFFFD && c <= 0x10FFFF;
}

namespace {

// The longest character of an ANSI code page, in bytes (UTF-8's).
const int kLongestCharacter = 4;

enum ByteClass : unsigned char {
  kByteUnknown,
  kByteText,     // a character of its own, text
  kByteNotText,  // a character of its own that is no text
  kByteBegins,   // no character alone: perhaps the first of a longer one
};

// The code page's answers for one check, asked as the bytes come: each
// byte from 0x80 on once, a longer character each time it is met.
class CodePageBytes {
 public:
  explicit CodePageBytes(int code_page) : code_page_(code_page) {
    memset(classes_, kByteUnknown, sizeof classes_);
  }

  // Whether bytes from 0x80 on pass as they are (kNoCodePage).
  bool none() const { return code_page_ == kNoCodePage; }

  ByteClass Of(unsigned char byte) {
    ByteClass& c = classes_[byte - 0x80];
    if (c == kByteUnknown) {
      char one = static_cast<char>(byte);
      bool text;
      c = !Character(&one, 1, &text) ? kByteBegins
          : text                     ? kByteText
                                     : kByteNotText;
    }
    return c;
  }

  // Whether the n bytes make exactly one character, and whether it is text:
  // the code page's form of it, which gives back those very bytes.
  bool Character(const char* bytes, int32_t n, bool* text) {
    WChar wide[4];
    int32_t units = g_env->ToWide(code_page_, bytes, n, wide, 4);
    uint32_t c;
    if (units == 1 && (wide[0] < 0xD800 || wide[0] > 0xDFFF)) {
      c = wide[0];
    } else if (units == 2 && wide[0] >= 0xD800 && wide[0] < 0xDC00 &&
               wide[1] >= 0xDC00 && wide[1] <= 0xDFFF) {
      c = 0x10000 + ((uint32_t{wide[0]} - 0xD800) << 10) + (wide[1] - 0xDC00u);
    } else {
      return false;
    }
    char back[2 * kLongestCharacter];
    if (g_env->FromWide(code_page_, wide, back, sizeof back) != n ||
        memcmp(back, bytes, static_cast<size_t>(n)) != 0) {
      return false;
    }
    *text = IsTextCodePoint(c);
    return true;
  }

  // Whether the n bytes (fewer than kLongestCharacter) begin some character
  // of the code page: one that a content ending there leaves unfinished.
  bool Begins(const char* bytes, int32_t n) {
    char probe[kLongestCharacter];
    memcpy(probe, bytes, static_cast<size_t>(n));
    for (int32_t more = 1; n + more <= kLongestCharacter; ++more) {
      for (int t = 0x40; t <= 0xFE; ++t) {
        memset(probe + n, t, static_cast<size_t>(more));
        bool text;
        if (Character(probe, n + more, &text)) return true;
      }
    }
    return false;
  }

 private:
  int code_page_;
  ByteClass classes_[128];
};

// Whether all eight bytes of word are 0x20 to 0x7E, the bytes that are text
// in every code page; a false answer may be wrong, never a true one. A byte
// below 0x20 borrows into bit 7 of (byte - 0x20) & ~byte; one from 0x7F on
// has bit 7 set in byte | (byte + 1). Borrows and carries between bytes
// only add false answers.
inline bool PlainAsciiWord(uint64_t word) {
  const uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
  uint64_t below = (word - 0x20 * ones) & ~word;
  uint64_t above = word | (word + ones);
  return ((below | above) & highs) == 0;
}

// Whether all 64 bytes at p are 0x20 to 0x7E, through vectors of 16 bytes:
// the check of a long list in plain ASCII goes at the speed of its
// keystream.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));
#if defined(__SSE2__) || !ZIVRA_X86
#define ZIVRA_VECTORS_INLINE 1
inline bool PlainAscii64(const char* p) {
#else
// A target that may lack SSE2 would lower the vectors to one byte at a
// time: the vector form runs only where the processor has it, out of
// line, and words of eight bytes elsewhere.
__attribute__((target("sse2"))) ZIVRA_REALIGN bool PlainAscii64Vectors(
    const char* p) {
#endif
  Bytes16 bad = {};
  for (int k = 0; k < 4; ++k) {
    Bytes16 v;
    memcpy(&v, p + 16 * k, 16);
    bad |= (Bytes16)((Bytes16)(v - 0x20) > 0x5E);
  }
  uint64_t halves[2];
  memcpy(halves, &bad, 16);
  return (halves[0] | halves[1]) == 0;
}

#if !ZIVRA_VECTORS_INLINE
bool PlainAscii64(const char* p) {
  if (BestVectorKind() >= kSse2) return PlainAscii64Vectors(p);
  for (int k = 0; k < 8; ++k) {
    uint64_t word;
    memcpy(&word, p + 8 * k, 8);
    if (!PlainAsciiWord(word)) return false;
  }
  return true;
}
#endif

}  // namespace

bool PlainAscii(const char* bytes, int32_t count) {
  int32_t i = 0;
  for (; count - i >= 64; i += 64) {
    if (!PlainAscii64(bytes + i)) return false;
  }
  for (; i < count; ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x20 || b > 0x7E) return false;
  }
  return true;
}

namespace {

// Checks count bytes; *done is how many were checked. Unless last, bytes
// at the end that may begin a character finished by the next piece are
// left for it: *done is then less than count, with kIsText.
TextFault CheckPiece(CodePageBytes* page, const char* bytes, int32_t count,
                     bool last, int32_t* done) {
  int32_t i = 0;
  TextFault fault = kIsText;
  while (i < count) {
    if (count - i >= 64 && PlainAscii64(bytes + i)) {
      i += 64;
      continue;
    }
    uint64_t word;
    if (count - i >= 8 && (memcpy(&word, bytes + i, 8), PlainAsciiWord(word))) {
      i += 8;
      continue;
    }
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) {
        fault = kControlByte;
        break;
      }
      ++i;
      continue;
    }
    if (page->none()) {
      ++i;
      continue;
    }
    ByteClass c = page->Of(b);
    if (c != kByteBegins) {
      if (c == kByteNotText) {
        fault = kNotInCodePage;
        break;
      }
      ++i;
      continue;
    }
    int32_t left = count - i, n = 2;
    bool text = false;
    while (n <= left && n <= kLongestCharacter &&
           !page->Character(bytes + i, n, &text)) {
      ++n;
    }
    if (n <= left && n <= kLongestCharacter) {
      if (!text) {
        fault = kNotInCodePage;
        break;
      }
      i += n;
      continue;
    }
    // No character within the bytes there are.
    if (left < kLongestCharacter && page->Begins(bytes + i, left)) {
      if (!last) break;
      fault = kEndsInsideCharacter;
    } else {
      fault = kNotInCodePage;
    }
    break;
  }
  *done = i;
  return fault;
}

}  // namespace

TextFault CheckText(int code_page, const char* bytes, int32_t count,
                    int32_t* at) {
  CodePageBytes page(code_page);
  int32_t done;
  TextFault fault =
      CheckPiece(&page, bytes, count < 0 ? 0 : count, true, &done);
  if (at != nullptr) *at = done;
  return fault;
}

bool CheckScrambledText(int code_page, const String& key_text,
                        const char* scrambled, int32_t size, TextFault* fault) {
  *fault = kIsText;
  if (size <= 0) return true;
  // Pieces of a bounded size, each behind the bytes that the piece before
  // left unfinished (fewer than kLongestCharacter).
  const int32_t kPiece = 64 * 1024;
  int32_t piece = size < kPiece ? size : kPiece;
  char* window = static_cast<char*>(
      g_env->Malloc(static_cast<size_t>(piece) + kLongestCharacter));
  if (window == nullptr) return false;
  CodePageBytes page(code_page);
  int32_t carried = 0;
  for (int32_t from = 0; from < size && *fault == kIsText;) {
    int32_t n = size - from < piece ? size - from : piece;
    memcpy(window + carried, scrambled + from, static_cast<size_t>(n));
    ScrambleAt(key_text, window + carried, n, static_cast<uint64_t>(from));
    from += n;
    int32_t count = carried + n, done;
    *fault = CheckPiece(&page, window, count, from == size, &done);
    carried = count - done;
    memmove(window, window + done, static_cast<size_t>(carried));
  }
  g_env->Free(window);
  return true;
}

namespace {

bool IsBreak(char c) { return c == '\t' || c == '\r' || c == '\n'; }

EntryFault CheckLength(const String& text) {
  if (text.length <= 0) return kEntryEmpty;
  return text.length > kMaxEntryLength ? kEntryTooLong : kEntryFine;
}

}  // namespace

EntryFault CheckNewEntry(const String& text) {
  EntryFault fault = CheckLength(text);
  for (int32_t i = 0; fault == kEntryFine && i < text.length; ++i) {
    if (text.data[i] == ' ' || IsBreak(text.data[i])) fault = kEntryWhitespace;
  }
  return fault;
}

EntryFault CheckRemovedEntry(const String& text) {
  EntryFault fault = CheckLength(text);
  for (int32_t i = 0; fault == kEntryFine && i < text.length; ++i) {
    if (IsBreak(text.data[i])) fault = kEntryWhitespace;
  }
  if (fault == kEntryFine &&
      (text.data[0] == ' ' || text.data[text.length - 1] == ' ')) {
    fault = kEntryEdgeSpace;
  }
  return fault;
}

}  // namespace zivra
