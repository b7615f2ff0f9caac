// Wide (UTF-16) texts for log lines: widening of byte texts and measured wide
// formatting.
#ifndef ZIVRA_LOG_WIDE_H_
#define ZIVRA_LOG_WIDE_H_

#include <stdint.h>

#include "port/format.h"

namespace zivra {

// An owned, NUL-terminated wide text. Out of memory leaves it without a
// text: data null and length 0.
class WideString {
 public:
  WideString();
  ~WideString();
  // Replaces the content by length units, not set; false without memory,
  // which leaves no text at all rather than the old one.
  bool Reset(int32_t length);

  int32_t length;
  WChar* data;

 private:
  WideString(const WideString&);
  WideString& operator=(const WideString&);
};

// Widens text byte by byte: ASCII as it is, the seven German letters outside
// ASCII (ISO 8859-1 positions) to their code points, every other byte to '?'.
// True when no byte became '?'; false too when there was no memory for the
// text (out.data is then null).
bool NarrowToWide(WideString& out, const char* text);

// A new heap buffer holding the formatted text, exactly as long as measured;
// the caller releases it with g_env->Free. Null when it cannot be made.
WChar* FormatWide(const WChar* format, ...);

}  // namespace zivra

#endif  // ZIVRA_LOG_WIDE_H_
