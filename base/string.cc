#include "base/string.h"

#include <string.h>

#include "port/env.h"

namespace zivra {

namespace {

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The data of every invalid String. Nothing writes to it: an invalid
// String has length 0, and every writing operation checks Valid() first.
char g_noText[1] = {'\0'};

// A buffer of length + 1 bytes holding the first length bytes of a, then
// those of b, then a NUL byte. Null when the heap has no such block or the
// length would not fit a signed 32-bit count.
char* NewBuffer(const char* a, int32_t a_length, const char* b,
                int32_t b_length) {
  int64_t length = int64_t{a_length} + b_length;
  if (length > INT32_MAX) return nullptr;
  char* buffer =
      static_cast<char*>(g_env->Malloc(static_cast<size_t>(length) + 1));
  if (buffer == nullptr) return nullptr;
  if (a_length > 0) memcpy(buffer, a, static_cast<size_t>(a_length));
  if (b_length > 0) memcpy(buffer + a_length, b, static_cast<size_t>(b_length));
  buffer[length] = '\0';
  return buffer;
}

}  // namespace

String::String() { Take(NewBuffer(nullptr, 0, nullptr, 0), 0); }

String::String(const char* text) {
  int32_t n = 0;
  if (text != nullptr) {
    size_t measured = strlen(text);
    n = measured > INT32_MAX ? -1 : static_cast<int32_t>(measured);
  }
  Take(n < 0 ? nullptr : NewBuffer(text, n, nullptr, 0), n);
}

String::String(int32_t count, const char* bytes) {
  int32_t n = count > 0 && bytes != nullptr ? count : 0;
  Take(NewBuffer(bytes, n, nullptr, 0), n);
}

String::String(const String& other) {
  Take(
      other.Valid() ? NewBuffer(other.data, other.length, nullptr, 0) : nullptr,
      other.length);
}

String::String(char* buffer, int32_t n, Taken) { Take(buffer, n); }

String::~String() { Release(); }

bool String::Valid() const { return data != g_noText; }

void String::Take(char* buffer, int32_t n) {
  if (buffer == nullptr) {
    data = g_noText;
    length = 0;
  } else {
    data = buffer;
    length = n;
  }
}

// Frees the buffer, if there is one, and leaves the String invalid.
void String::Release() {
  if (Valid()) g_env->Free(data);
  Take(nullptr, 0);
}

bool String::Equals(const String& other) const {
  return length == other.length &&
         memcmp(data, other.data, static_cast<size_t>(length)) == 0;
}

// The searches read the text only up to its first NUL byte, so a position
// behind an inner NUL byte finds nothing. Returns that byte's position.
int32_t String::SearchEnd(int32_t pos) const {
  if (pos < 0 || pos >= length) return -1;
  int32_t nul = FirstNul(data, length);
  int32_t end = nul < 0 ? length : nul;
  return pos <= end ? end : -1;
}

int32_t String::FindChar(char ch, int32_t pos) const {
  int32_t end = SearchEnd(pos);
  if (end < 0) return -1;
  if (ch == '\0') return end;
  const void* found = memchr(data + pos, ch, static_cast<size_t>(end - pos));
  return found == nullptr
             ? -1
             : static_cast<int32_t>(static_cast<const char*>(found) - data);
}

int32_t String::Find(const String& other, int32_t pos) const {
  int32_t end = SearchEnd(pos);
  if (end < 0) return -1;
  int32_t n = static_cast<int32_t>(strlen(other.data));
  int32_t found = FindBytes(data + pos, end - pos, other.data, n);
  return found < 0 ? -1 : pos + found;
}

int32_t FindBytes(const char* text, int32_t length, const char* needle,
                  int32_t n) {
  if (n <= 0) return 0;
  if (n > length) return -1;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* w = reinterpret_cast<const unsigned char*>(needle);
  if (n == 1) {
    for (int32_t i = 0; i < length; ++i) {
      if (t[i] == w[0]) return i;
    }
    return -1;
  }
  // Horspool: a mismatch moves on by how far the byte under the needle's
  // last place stands from the needle's end, so a content of common bytes
  // is crossed in strides of about the needle's length rather than byte by
  // byte (the run-time's strstr, and even memchr, are plain byte loops on
  // some systems).
  int32_t skip[256];
  for (int i = 0; i < 256; ++i) skip[i] = n;
  for (int32_t i = 0; i + 1 < n; ++i) skip[w[i]] = n - 1 - i;
  const unsigned char last = w[n - 1];
  for (int32_t at = 0; at <= length - n;) {
    unsigned char c = t[at + n - 1];
    if (c == last && memcmp(t + at, w, static_cast<size_t>(n - 1)) == 0) {
      return at;
    }
    at += skip[c];
  }
  return -1;
}

int32_t FirstNul(const char* bytes, int32_t length) {
  int32_t i = 0;
  // Eight bytes a step: a word holds a zero byte when subtracting one from
  // every byte borrows into a byte whose top bit was clear.
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    memcpy(&word, bytes + i, sizeof word);
    if (((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0) {
      break;
    }
  }
  for (; i < length; ++i) {
    if (bytes[i] == '\0') return i;
  }
  return -1;
}

int32_t String::ReplaceChar(const char& from, const char& to) {
  // Copied first: from and to may refer to bytes of this very text.
  const char f = from, t = to;
  int32_t replaced = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (data[i] == f) {
      data[i] = t;
      ++replaced;
    }
  }
  return replaced;
}

bool String::StartsWithNoCase(const String& prefix) const {
  if (length < prefix.length) return false;
  for (int32_t i = 0; i < prefix.length; ++i) {
    if (LowerAscii(data[i]) != LowerAscii(prefix.data[i])) return false;
    if (data[i] == '\0') return true;
  }
  return true;
}

String& String::Assign(const String& other) {
  if (!Valid()) return *this;
  char* buffer =
      other.Valid() ? NewBuffer(other.data, other.length, nullptr, 0) : nullptr;
  int32_t n = other.length;  // other may be this very String
  Release();
  Take(buffer, n);
  return *this;
}

String& String::Append(const String& other) {
  if (!Valid()) return *this;
  char* buffer = other.Valid()
                     ? NewBuffer(data, length, other.data, other.length)
                     : nullptr;
  int32_t n = length + (buffer != nullptr ? other.length : 0);
  Release();
  Take(buffer, n);
  return *this;
}

String String::Concat(const String& other) const {
  char* buffer = Valid() && other.Valid()
                     ? NewBuffer(data, length, other.data, other.length)
                     : nullptr;
  return String(buffer, buffer != nullptr ? length + other.length : 0, kTaken);
}

void String::Adopt(char* buffer, int32_t n) {
  if (!Valid()) {
    g_env->Free(buffer);
    return;
  }
  Release();
  if (n < 0) n = 0;
  Take(buffer, n);
  if (buffer != nullptr) data[length] = '\0';
}

String String::ToLower() const {
  char* buffer = Valid() ? NewBuffer(data, length, nullptr, 0) : nullptr;
  if (buffer != nullptr) {
    for (int32_t i = 0; i < length; ++i) buffer[i] = LowerAscii(buffer[i]);
  }
  return String(buffer, length, kTaken);
}

}  // namespace zivra
