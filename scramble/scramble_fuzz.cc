// PathKey, Scramble, ScrambleAt and every kind of keystream lanes this
// processor runs, against the plain reference of the format, for every path
// text, every length up to 40 KiB and offsets into the file: the same key,
// the same bytes, the generator left after the last output used, and a
// second scrambling gives back the plain bytes. A count of 0 or less
// touches nothing. Offsets too far for the reference to walk are held
// against ScrambleAt itself: a buffer scrambled in two pieces at their own
// offsets equals the buffer scrambled whole.
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/keystream_reference.h"
#include "scramble/keystream.h"
#include "scramble/lanes.h"
#include "scramble/mother_random.h"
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

// Up to 40 KiB of bytes from a seed, past the lengths an input can hold and
// past kLaneThreshold, where the keystream takes the lanes.
std::string LongBytes(FuzzedDataProvider& in) {
  size_t n = in.ConsumeIntegralInRange<size_t>(0, 40 * 1024);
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
  std::string plain = in.ConsumeIntegralInRange(0, 3) == 0
                          ? LongBytes(in)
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
  ScrambleAt(key_text, bytes.data(), n == 0 ? 0 : -n, 5);
  ZIVRA_CHECK(std::string(bytes.begin(), bytes.end()) == plain);

  // Each kind of lanes, and the generator as each leaves it.
  const std::string want = reference::Scramble(path, plain);
  for (int kind = kNoVector; kind <= BestLaneKind(); ++kind) {
    std::vector<char> lanes(plain.begin(), plain.end());
    MotherRandom random(PathKey(key_text));
    // In place, and from the plain bytes into another buffer.
    std::vector<char> copied(plain.size() + 1, '#');
    MotherRandom copying(PathKey(key_text));
    XorKeystream(&copying, reinterpret_cast<const unsigned char*>(plain.data()),
                 reinterpret_cast<unsigned char*>(copied.data()), n,
                 static_cast<VectorKind>(kind));
    ZIVRA_CHECK(std::string(copied.begin(), copied.end() - 1) == want);
    ZIVRA_CHECK(copied.back() == '#');
    unsigned char* in_place = reinterpret_cast<unsigned char*>(lanes.data());
    XorKeystream(&random, in_place, in_place, n, static_cast<VectorKind>(kind));
    ZIVRA_CHECK(std::string(lanes.begin(), lanes.end()) == want);
    reference::Mother mother(reference::Key(path));
    for (int32_t i = 0; i < (n + 3) / 4; ++i) mother.Next();
    ZIVRA_CHECK(random.Next() == mother.Next());
  }

  // From an offset the reference can walk to, and from any offset at all.
  uint64_t near = in.ConsumeIntegralInRange<uint64_t>(0, 1 << 16);
  std::vector<char> at(plain.begin(), plain.end());
  ScrambleAt(key_text, at.data(), n, near);
  ZIVRA_CHECK(std::string(at.begin(), at.end()) ==
              reference::Scramble(path, plain, near));
  // Below 2^63, so that far and the piece's offset stand in one file.
  uint64_t far = in.ConsumeIntegral<uint64_t>() >> 1;
  int32_t cut = n == 0 ? 0 : in.ConsumeIntegralInRange<int32_t>(0, n);
  std::vector<char> whole(plain.begin(), plain.end());
  std::vector<char> pieces(plain.begin(), plain.end());
  ScrambleAt(key_text, whole.data(), n, far);
  ScrambleAt(key_text, pieces.data(), cut, far);
  ScrambleAt(key_text, pieces.data() + cut, n - cut,
             far + static_cast<uint64_t>(cut));
  ZIVRA_CHECK(whole == pieces);
  ScrambleAt(key_text, whole.data(), n, far);
  ZIVRA_CHECK(std::string(whole.begin(), whole.end()) == plain);
}

}  // namespace
}  // namespace zivra

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zivra::CheckReference();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zivra::FuzzOneInput(data, size, [](FuzzedDataProvider& in, zivra::FakeEnv&) {
    zivra::Run(in);
  });
  return 0;
}
