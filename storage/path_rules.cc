#include "storage/path_rules.h"

#include <stdint.h>
#include <string.h>

#include "port/env.h"

namespace zivra {

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "a name's first byte is its word's lowest");

constexpr uint32_t Word(char a, char b, char c) {
  return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 |
         static_cast<uint32_t>(c) << 16;
}

// A name's slot in kReserved: a hash that gives each reserved name a slot
// of its own.
constexpr uint32_t Slot(uint32_t name) { return name * 13945u >> 29; }

// The reserved names in their slots, those that take a digit 1 to 9 with
// bit 24 set; no name matches an empty slot.
const uint32_t kDigit = 1u << 24, kEmpty = ~0u;
const uint32_t kReserved[8] = {
    Word('n', 'u', 'l'),          kEmpty,
    Word('c', 'o', 'm') | kDigit, Word('c', 'o', 'n'),
    Word('p', 'r', 'n'),          Word('a', 'u', 'x'),
    Word('l', 'p', 't') | kDigit, kEmpty};
static_assert(Slot(Word('n', 'u', 'l')) == 0 &&
                  Slot(Word('c', 'o', 'm')) == 2 &&
                  Slot(Word('c', 'o', 'n')) == 3 &&
                  Slot(Word('p', 'r', 'n')) == 4 &&
                  Slot(Word('a', 'u', 'x')) == 5 &&
                  Slot(Word('l', 'p', 't')) == 6,
              "each reserved name stands in its slot");

}  // namespace

bool RefusedAsDevice(const char* path) {
  return g_env->ReadsDeviceNames() && NamesDevice(path);
}

bool NamesDevice(const char* path) {
  if (IsLiteralPath(path)) return false;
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
        uint32_t digit = n == 4 ? kDigit : 0;
        if (kReserved[Slot(name)] == (name | digit) &&
            (digit == 0 || (w >> 24) - '1' < 9u)) {
          return true;
        }
      }
      if (c == '\0') return false;
      start = p + 1;
      base = nullptr;
    }
  }
}

bool RefusedAsAnotherFile(const char* path) {
  return g_env->ReadsDeviceNames() && NamesAnotherFile(path);
}

const char* FileNameOf(const char* path) {
  bool literal = IsLiteralPath(path);
  const char* name = path;
  if (((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':') {
    name = path + 2;
  }
  for (const char* p = name; *p != '\0'; ++p) {
    unsigned char byte = static_cast<unsigned char>(*p);
    if (g_env->IsLeadByte(byte) && p[1] != '\0') {
      ++p;
    } else if (byte == '\\' || (byte == '/' && !literal)) {
      name = p + 1;
    }
  }
  return name;
}

bool NamesAnotherFile(const char* path) {
  if (IsLiteralPath(path)) return false;
  const char* name = FileNameOf(path);
  size_t length = strlen(name);
  if (length == 0) return false;
  // No trail byte of a code page is a dot, a space or a colon.
  char last = name[length - 1];
  return last == '.' || last == ' ' || memchr(name, ':', length) != nullptr;
}

}  // namespace zivra
