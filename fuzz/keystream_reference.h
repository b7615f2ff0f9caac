// The scrambled file format written out plainly, from its published
// definition and apart from scramble/: the djb2 key of the path text and
// Mother-of-All's outputs, one byte at a time. The fuzz targets and the
// unit tests hold the module's fast keystream and its uses against it.
#ifndef ZIVRA_FUZZ_KEYSTREAM_REFERENCE_H_
#define ZIVRA_FUZZ_KEYSTREAM_REFERENCE_H_

#include <stdint.h>

#include <string>
#include <utility>

namespace zivra {
namespace reference {

// djb2 over the text with A-Z taken as a-z and the backslash as a slash,
// each byte added as a signed 8-bit value.
inline uint32_t Key(const std::string& path) {
  uint32_t h = 5381;
  for (char c : path) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '\\') c = '/';
    h = h * 33 + static_cast<uint32_t>(
                     static_cast<int32_t>(static_cast<signed char>(c)));
  }
  return h;
}

// Marsaglia's Mother-of-All multiply-with-carry generator as published:
// x[0..3] the last four values, newest first, x[4] the carry.
class Mother {
 public:
  explicit Mother(uint32_t seed) {
    uint32_t s = seed;
    for (int i = 0; i < 5; ++i) {
      s = s * 29943829 - 1;
      x_[i] = s;
    }
    for (int i = 0; i < 19; ++i) Next();
  }
  // A generator met midway: the four kept values, newest first, and the
  // carry.
  Mother(uint32_t x0, uint32_t x1, uint32_t x2, uint32_t x3, uint32_t carry)
      : x_{x0, x1, x2, x3, carry} {}
  uint32_t Next() {
    uint64_t sum = uint64_t{2111111111} * x_[3] + uint64_t{1492} * x_[2] +
                   uint64_t{1776} * x_[1] + uint64_t{5115} * x_[0] + x_[4];
    x_[3] = x_[2];
    x_[2] = x_[1];
    x_[1] = x_[0];
    x_[4] = static_cast<uint32_t>(sum >> 32);
    x_[0] = static_cast<uint32_t>(sum);
    return x_[0];
  }

 private:
  uint32_t x_[5];
};

// count bytes of the keystream from mother's state on: byte i is byte
// i % 4 of the generator's output i / 4, least significant first.
inline std::string Keystream(Mother mother, size_t count) {
  std::string bytes(count, '\0');
  uint32_t output = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i % 4 == 0) output = mother.Next();
    bytes[i] = static_cast<char>(output >> (8 * (i % 4)));
  }
  return bytes;
}

// bytes scrambled under the generator seeded with key. They stand at byte
// offset of the file: every output before them is drawn and dropped.
inline std::string ScrambleUnderKey(uint32_t key, std::string bytes,
                                    uint64_t offset = 0) {
  Mother mother(key);
  for (uint64_t i = 0; i < offset / 4; ++i) mother.Next();
  const size_t skip = static_cast<size_t>(offset % 4);
  const std::string stream = Keystream(mother, skip + bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(bytes[i] ^ stream[skip + i]);
  }
  return bytes;
}

// bytes scrambled under the key of the path text.
inline std::string Scramble(const std::string& path, std::string bytes,
                            uint64_t offset = 0) {
  return ScrambleUnderKey(Key(path), std::move(bytes), offset);
}

}  // namespace reference
}  // namespace zivra

#endif  // ZIVRA_FUZZ_KEYSTREAM_REFERENCE_H_
