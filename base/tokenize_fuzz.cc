// Tokenize against a reimplementation of its splitting rules, written from
// them without the working copy or the list of starts: each piece is taken
// by searching for the next delimiter or quote. Failed allocations are
// injected; a failed call must say so.
#include <string>
#include <vector>

#include "base/tokenize.h"
#include "fuzz/check.h"

namespace zivra {
namespace {

std::vector<std::string> Split(const std::string& whole, char delimiter,
                               bool skip_repeats, char quote) {
  const std::string text = whole.substr(0, whole.find('\0'));
  std::vector<std::string> pieces;
  size_t p = 0;
  for (;;) {
    if (skip_repeats) {
      size_t first = text.find_first_not_of(delimiter, p);
      p = first == std::string::npos ? text.size() : first;
    }
    if (quote != '\0' && p < text.size() && text[p] == quote) {
      size_t close = text.find(quote, p + 1);
      if (close == std::string::npos) {  // closed by the end of the text
        pieces.push_back(text.substr(p + 1));
        return pieces;
      }
      pieces.push_back(text.substr(p + 1, close - p - 1));
      // What follows the closing quote up to the delimiter is dropped.
      size_t next = text.find(delimiter, close + 1);
      if (delimiter == '\0' || next == std::string::npos) return pieces;
      p = next + 1;
      continue;
    }
    size_t next =
        delimiter == '\0' ? std::string::npos : text.find(delimiter, p);
    if (next == std::string::npos) {
      pieces.push_back(text.substr(p));
      return pieces;
    }
    pieces.push_back(text.substr(p, next - p));
    p = next + 1;
  }
}

void Run(FuzzedDataProvider& in, FakeEnv& env) {
  char delimiter = in.ConsumeBool() ? '/' : in.ConsumeIntegral<char>();
  char quote = in.ConsumeBool() ? '\'' : in.ConsumeIntegral<char>();
  bool skip_repeats = in.ConsumeBool();
  std::string before = in.ConsumeRandomLengthString(8);
  int32_t capacity = in.ConsumeIntegralInRange(0, 3);
  int32_t grow_by = in.ConsumeIntegralInRange(1, 3);
  MaybeFailAllocation(in, env);
  int armed = env.fail_malloc_at;  // for the call only
  env.fail_malloc_at = 0;
  std::string bytes = in.ConsumeRemainingBytesAsString();

  Array<String> pieces(capacity, grow_by);
  String existing(before.c_str());
  pieces.Add(existing);
  String text(static_cast<int32_t>(bytes.size()), bytes.data());
  ZIVRA_CHECK(pieces.Valid() && text.Valid());
  int failures = env.malloc_failures;
  env.fail_malloc_at = armed;
  bool split = Tokenize(pieces, text, delimiter, skip_repeats, quote);
  bool struck = Struck(env, failures);
  ZIVRA_CHECK(split == !struck);
  ZIVRA_CHECK(text.length == static_cast<int32_t>(bytes.size()));
  ZIVRA_CHECK(std::string(text.data, text.length) == bytes);
  if (!split) return;
  std::vector<std::string> want = Split(bytes, delimiter, skip_repeats, quote);
  want.insert(want.begin(), before.substr(0, before.find('\0')));
  ZIVRA_CHECK(pieces.Count() == static_cast<int32_t>(want.size()));
  for (int32_t i = 0; i < pieces.Count(); ++i) {
    const String& piece = pieces.At(i);
    ZIVRA_CHECK(std::string(piece.data, piece.length) == want[i]);
  }
}

}  // namespace
}  // namespace zivra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zivra::FuzzOneInput(data, size, zivra::Run);
  return 0;
}
