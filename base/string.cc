#include "base/string.h"

#include <string.h>

#include "port/env.h"

namespace zivra {

namespace {

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// A buffer of length + 1 bytes holding the first length bytes of a, then
// those of b, then a NUL byte.
char* NewBuffer(const char* a, int32_t a_length, const char* b,
                int32_t b_length) {
  int32_t length = a_length + b_length;
  char* buffer = static_cast<char*>(g_env->Malloc(static_cast<size_t>(length) + 1));
  if (a_length > 0) memcpy(buffer, a, static_cast<size_t>(a_length));
  if (b_length > 0) memcpy(buffer + a_length, b, static_cast<size_t>(b_length));
  buffer[length] = '\0';
  return buffer;
}

}  // namespace

String::String() : length(0), data(NewBuffer(nullptr, 0, nullptr, 0)) {}

String::String(const char* text)
    : length(text == nullptr ? 0 : static_cast<int32_t>(strlen(text))),
      data(NewBuffer(text, length, nullptr, 0)) {}

String::String(int32_t count, const char* bytes)
    : length(count > 0 && bytes != nullptr ? count : 0),
      data(NewBuffer(bytes, length, nullptr, 0)) {}

String::String(const String& other)
    : length(other.length), data(NewBuffer(other.data, length, nullptr, 0)) {}

String::~String() { g_env->Free(data); }

bool String::Equals(const String& other) const {
  return length == other.length &&
         memcmp(data, other.data, static_cast<size_t>(length)) == 0;
}

// The searches read the text only up to its first NUL byte, so a position
// behind an inner NUL byte finds nothing. Returns that byte's position.
int32_t String::SearchEnd(int32_t pos) const {
  if (pos < 0 || pos >= length) return -1;
  const void* nul = memchr(data, '\0', static_cast<size_t>(length));
  int32_t end = nul == nullptr
                    ? length
                    : static_cast<int32_t>(static_cast<const char*>(nul) - data);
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
  // memchr for the first byte, then a compare: the run-time's strstr is a
  // plain byte loop on some systems, several times slower over a large
  // content.
  const char* p = text;
  const char* last = text + length - n;  // the last place a match can start
  while (p <= last) {
    p = static_cast<const char*>(
        memchr(p, needle[0], static_cast<size_t>(last - p) + 1));
    if (p == nullptr) return -1;
    if (memcmp(p, needle, static_cast<size_t>(n)) == 0) {
      return static_cast<int32_t>(p - text);
    }
    ++p;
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
  char* buffer = NewBuffer(other.data, other.length, nullptr, 0);
  g_env->Free(data);
  data = buffer;
  length = other.length;
  return *this;
}

String& String::Append(const String& other) {
  char* buffer = NewBuffer(data, length, other.data, other.length);
  g_env->Free(data);
  data = buffer;
  length += other.length;
  return *this;
}

String String::Concat(const String& other) const {
  String result;
  g_env->Free(result.data);
  result.data = NewBuffer(data, length, other.data, other.length);
  result.length = length + other.length;
  return result;
}

void String::Adopt(char* buffer, int32_t n) {
  g_env->Free(data);
  data = buffer;
  length = n;
  data[length] = '\0';
}

String String::ToLower() const {
  String result(*this);
  for (int32_t i = 0; i < result.length; ++i) {
    result.data[i] = LowerAscii(result.data[i]);
  }
  return result;
}

}  // namespace zivra
