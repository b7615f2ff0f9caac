#include "storage/path_rules.h"

#include <stdint.h>
#include <string.h>

namespace zivra {

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "a name's first byte is its word's lowest");

constexpr uint32_t Word(char a, char b, char c) {
  return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 |
         static_cast<uint32_t>(c) << 16;
}

}  // namespace

bool NamesDevice(const char* path) {
  if (path[0] == '\\' && path[1] == '\\' && path[2] == '?' && path[3] == '\\') {
    return false;
  }
  const char* start = path;    // the component's first byte
  const char* base = nullptr;  // its first dot or colon
  for (const char* p = path;; ++p) {
    char c = *p;
    if (c == '.' || c == ':') {
      if (base == nullptr) base = p;
    } else if (c == '\\' || c == '/' || c == '\0') {
      const char* end = base != nullptr ? base : p;
      while (end > start && end[-1] == ' ') --end;
      long n = end - start;
      if (n == 3 || n == 4) {
        // The base's bytes, and the one after a base of three, which is
        // still the path's: OR 0x20 takes letters, and only letters, to
        // their lower case.
        uint32_t w;
        memcpy(&w, start, 4);
        uint32_t name = (w | 0x202020u) & 0xFFFFFFu;
        if (n == 3 ? name == Word('c', 'o', 'n') || name == Word('p', 'r', 'n') ||
                         name == Word('a', 'u', 'x') || name == Word('n', 'u', 'l')
                   : (w >> 24) - '1' < 9u &&
                         (name == Word('c', 'o', 'm') || name == Word('l', 'p', 't'))) {
          return true;
        }
      }
      if (c == '\0') return false;
      start = p + 1;
      base = nullptr;
    }
  }
}

}  // namespace zivra
