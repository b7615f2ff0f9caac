// String: a counted byte text that owns a heap buffer of exactly length + 1
// bytes, the text followed by a NUL byte. No code pages: bytes are bytes, and
// the only case mapping is the fixed ASCII one.
//
// A String may hold NUL bytes before position length (a loaded file's
// content). Equals, ReplaceChar, ToLower and every copy work on all length
// bytes, so no content is lost; FindChar, Find and StartsWithNoCase read the
// text only up to its first NUL byte.
//
// Out of memory: a String whose buffer could not be made is invalid. It reads
// as the empty text (length 0, data a static NUL byte, never null), and it
// stays invalid until it is destroyed: Assign, Append and Adopt leave it so.
// Every result built from an invalid String is invalid too (a copy, Concat,
// ToLower, and the target of Assign or Append), so a caller may check once,
// after the last step, with Valid(). A text of 2^31 bytes or more cannot be
// held and is a failure of the same kind.
#ifndef ZIVRA_BASE_STRING_H_
#define ZIVRA_BASE_STRING_H_

#include <stdint.h>

namespace zivra {

template <typename T>
struct ArraySlots;

class String {
 public:
  String();
  String(const char* text);  // null gives the empty text
  // The first count bytes; a negative count or a null pointer gives the
  // empty text. Reads no byte beyond the first count.
  String(int32_t count, const char* bytes);
  String(const String& other);
  ~String();

  // False once any allocation for this text failed.
  bool Valid() const;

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
  // first length bytes become the text, in place of this text's own. An
  // invalid String releases buffer and stays invalid; a null buffer makes
  // the String invalid.
  void Adopt(char* buffer, int32_t length);

  int32_t length;
  char* data;

 private:
  friend struct ArraySlots<String>;  // its scratch slot is an invalid String
  enum Taken { kTaken };
  // Takes buffer (length + 1 bytes, NUL at length); null makes it invalid.
  String(char* buffer, int32_t length, Taken);
  void Take(char* buffer, int32_t length);
  void Release();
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
