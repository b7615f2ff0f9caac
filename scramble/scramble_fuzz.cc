// PathKey and Scramble against the plain reference of the format, for every
// path text and every length up to 80 KiB: the same key, the same bytes, and a second
// Scramble gives back the plain bytes. A count of 0 or less touches nothing.
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/keystream_reference.h"
#include "scramble/scramble.h"

namespace zivra {
namespace {

String PathOf(const std::string& bytes) {
  return String(static_cast<int32_t>(bytes.size()), bytes.data());
}

// The reference itself, held against published vectors before any input.
void CheckReference() {
  reference::Mother zero(0);
  ZIVRA_CHECK(zero.Next() == 0x562c640bu);
  ZIVRA_CHECK(zero.Next() == 0x959407e5u);
  ZIVRA_CHECK(reference::Mother(5381).Next() == 0x76e225eau);
  ZIVRA_CHECK(reference::Key("") == 5381u);
  ZIVRA_CHECK(reference::Key("C:\\A") == 2090096178u);
  ZIVRA_CHECK(reference::Key("\xC4") == 177513u);
  ZIVRA_CHECK(reference::Scramble("C:\\Users\\Public\\Zivra\\editions.dat",
                                  "\x6e\xf4\x4d") == "\x64\x81\xb6");
}

// Up to 80 KiB of bytes from a seed, past the lengths an input can hold,
// where a long keystream may take another road than a short one.
std::string LongBytes(FuzzedDataProvider& in) {
  size_t n = in.ConsumeIntegralInRange<size_t>(0, 80 * 1024);
  uint32_t state = in.ConsumeIntegral<uint32_t>() | 1;
  std::string bytes(n, '\0');
  for (char& b : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    b = static_cast<char>(state);
  }
  return bytes;
}

void Run(FuzzedDataProvider& in) {
  std::string path = in.ConsumeRandomLengthString(64);
  std::string plain = in.ConsumeBool() ? LongBytes(in)
                                       : in.ConsumeRemainingBytesAsString();
  String key_text = PathOf(path);
  ZIVRA_CHECK(PathKey(key_text) == reference::Key(path));

  // Exactly plain.size() bytes on the heap, so a byte past them is caught.
  std::vector<char> bytes(plain.begin(), plain.end());
  int32_t n = static_cast<int32_t>(bytes.size());
  Scramble(key_text, bytes.data(), n);
  ZIVRA_CHECK(std::string(bytes.begin(), bytes.end()) ==
              reference::Scramble(path, plain));
  Scramble(key_text, bytes.data(), n);
  ZIVRA_CHECK(std::string(bytes.begin(), bytes.end()) == plain);

  Scramble(key_text, bytes.data(), n == 0 ? 0 : -n);
  Scramble(key_text, nullptr, 0);
  ZIVRA_CHECK(std::string(bytes.begin(), bytes.end()) == plain);
}

}  // namespace
}  // namespace zivra

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zivra::CheckReference();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zivra::FakeEnv env;
  {
    FuzzedDataProvider in(data, size);
    zivra::Run(in);
  }
  ZIVRA_CHECK(env.live_heap_bytes == 0);
  return 0;
}
