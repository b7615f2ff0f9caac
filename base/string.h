// String: a counted byte text that owns a heap buffer of exactly length + 1
// bytes, the text followed by a NUL byte. No code pages: bytes are bytes, and
// the only case mapping is the fixed ASCII one.
//
// A String may hold NUL bytes before position length (a loaded file's
// content). Equals, ReplaceChar, ToLower and every copy work on all length
// bytes, so no content is lost; FindChar, Find and StartsWithNoCase read the
// text only up to its first NUL byte.
#ifndef ZIVRA_BASE_STRING_H_
#define ZIVRA_BASE_STRING_H_

#include <stdint.h>

namespace zivra {

class String {
 public:
  String();
  String(const char* text);  // null gives the empty text
  // The first count bytes; a negative count or a null pointer gives the
  // empty text. Reads no byte beyond the first count.
  String(int32_t count, const char* bytes);
  String(const String& other);
  ~String();

  bool Equals(const String& other) const;
  int32_t FindChar(char ch, int32_t pos) const;
  int32_t Find(const String& other, int32_t pos) const;
  int32_t ReplaceChar(const char& from, const char& to);
  bool StartsWithNoCase(const String& prefix) const;
  String& Assign(const String& other);
  String& Append(const String& other);
  String Concat(const String& other) const;
  String ToLower() const;
  // Takes over buffer, a heap block of at least length + 1 bytes whose
  // first length bytes become the text, in place of this text's own.
  void Adopt(char* buffer, int32_t length);

  int32_t length;
  char* data;

 private:
  int32_t SearchEnd(int32_t pos) const;
  String& operator=(const String&);  // use Assign
};

// The first place at which the n bytes of needle occur in the length bytes
// of text, or -1; an empty needle occurs at 0. String::Find's search.
int32_t FindBytes(const char* text, int32_t length, const char* needle,
                  int32_t n);
// The place of the first NUL byte among the length bytes, or -1.
int32_t FirstNul(const char* bytes, int32_t length);

}  // namespace zivra

#endif  // ZIVRA_BASE_STRING_H_
