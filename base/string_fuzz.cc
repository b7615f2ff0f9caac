// String under random operation sequences, each checked against a model
// held in std::string, with failed allocations injected: a step that met a
// failure must give an invalid result, and invalidity must stick.
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "base/find.h"
#include "base/string.h"
#include "fuzz/check.h"

namespace zivra {
namespace {

struct Model {
  bool valid;
  std::string bytes;
};

const Model kInvalid = {false, ""};
const int kSlots = 4;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The searches read a text up to its first NUL byte.
std::string Searched(const std::string& s) { return s.substr(0, s.find('\0')); }

int32_t ModelFind(const std::string& text, const std::string& what,
                  int32_t pos) {
  if (pos < 0 || pos >= static_cast<int32_t>(text.size())) return -1;
  std::string t = Searched(text);
  if (pos > static_cast<int32_t>(t.size())) return -1;
  size_t at = t.find(Searched(what), static_cast<size_t>(pos));
  return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

int32_t ModelFindChar(const std::string& text, char ch, int32_t pos) {
  if (pos < 0 || pos >= static_cast<int32_t>(text.size())) return -1;
  std::string t = Searched(text);
  if (pos > static_cast<int32_t>(t.size())) return -1;
  if (ch == '\0') return static_cast<int32_t>(t.size());
  size_t at = t.find(ch, static_cast<size_t>(pos));
  return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

bool ModelStartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
    if (text[i] == '\0') return true;
  }
  return true;
}

void CheckSame(const String& s, const Model& m) {
  ZIVRA_CHECK(s.Valid() == m.valid);
  ZIVRA_CHECK(s.data != nullptr);
  ZIVRA_CHECK(s.length == static_cast<int32_t>(m.bytes.size()));
  ZIVRA_CHECK(memcmp(s.data, m.bytes.data(), m.bytes.size()) == 0);
  ZIVRA_CHECK(s.data[s.length] == '\0');
}

// The model of a result that needed an allocation.
Model Made(bool struck, const std::string& bytes) {
  return struck ? kInvalid : Model{true, bytes};
}

void Run(FuzzedDataProvider& in, FakeEnv& env) {
  std::vector<std::unique_ptr<String>> s;
  std::vector<Model> m;
  for (int i = 0; i < kSlots; ++i) {
    s.emplace_back(new String());
    m.push_back(Model{true, ""});
  }
  while (in.remaining_bytes() > 0) {
    int op = in.ConsumeIntegralInRange(0, 12);
    int a = in.ConsumeIntegralInRange(0, kSlots - 1);
    int b = in.ConsumeIntegralInRange(0, kSlots - 1);
    MaybeFailAllocation(in, env);
    int failures = env.malloc_failures;
    switch (op) {
      case 0: {  // from a count and bytes, read no further than the count
        int32_t n = in.ConsumeIntegralInRange(-2, 64);
        bool null = in.ConsumeBool();
        std::vector<char> bytes = in.ConsumeBytes<char>(n > 0 ? n : 0);
        if (n > static_cast<int32_t>(bytes.size()))
          n = static_cast<int32_t>(bytes.size());
        std::unique_ptr<char[]> exact(new char[n > 0 ? n : 1]);
        if (n > 0) memcpy(exact.get(), bytes.data(), static_cast<size_t>(n));
        s[a].reset(new String(n, null ? nullptr : exact.get()));
        bool empty = n <= 0 || null;
        m[a] =
            Made(Struck(env, failures),
                 empty ? "" : std::string(exact.get(), static_cast<size_t>(n)));
        break;
      }
      case 1: {  // from a NUL-terminated text, or null
        bool null = in.ConsumeBool();
        std::string text = in.ConsumeRandomLengthString(48);
        s[a].reset(new String(null ? nullptr : text.c_str()));
        m[a] = Made(Struck(env, failures), null ? "" : Searched(text));
        break;
      }
      case 2: {  // copy
        s[a].reset(new String(*s[b]));
        bool struck = Struck(env, failures);
        m[a] = m[b].valid ? Made(struck, m[b].bytes) : kInvalid;
        break;
      }
      case 3: {  // Assign, itself included
        Model source = m[b];
        String& result = s[a]->Assign(*s[b]);
        ZIVRA_CHECK(&result == s[a].get());
        bool struck = Struck(env, failures);
        m[a] =
            m[a].valid && source.valid ? Made(struck, source.bytes) : kInvalid;
        break;
      }
      case 4: {  // Append, itself included
        Model source = m[b];
        s[a]->Append(*s[b]);
        bool struck = Struck(env, failures);
        m[a] = m[a].valid && source.valid
                   ? Made(struck, m[a].bytes + source.bytes)
                   : kInvalid;
        break;
      }
      case 5: {  // Concat; the result goes to a slot (no failure there)
        String joined = s[a]->Concat(*s[b]);
        bool struck = Struck(env, failures);
        Model want = m[a].valid && m[b].valid
                         ? Made(struck, m[a].bytes + m[b].bytes)
                         : kInvalid;
        CheckSame(joined, want);
        int c = in.ConsumeIntegralInRange(0, kSlots - 1);
        s[c].reset(new String(joined));
        m[c] = want;
        break;
      }
      case 6: {  // ToLower
        String lower = s[a]->ToLower();
        bool struck = Struck(env, failures);
        std::string bytes = m[a].bytes;
        for (char& ch : bytes) ch = Lower(ch);
        Model want = m[a].valid ? Made(struck, bytes) : kInvalid;
        CheckSame(lower, want);
        s[b].reset(new String(lower));
        m[b] = want;
        break;
      }
      case 7: {  // ReplaceChar, from and to taken from the text itself too
        char from = in.ConsumeIntegral<char>();
        char to = in.ConsumeIntegral<char>();
        int32_t replaced = 0;
        if (in.ConsumeBool() && s[a]->length > 1) {
          replaced = s[a]->ReplaceChar(s[a]->data[0], s[a]->data[1]);
          from = m[a].bytes[0];
          to = m[a].bytes[1];
        } else {
          replaced = s[a]->ReplaceChar(from, to);
        }
        Struck(env, failures);
        int32_t want = 0;
        for (char& ch : m[a].bytes) {
          if (ch == from) {
            ch = to;
            ++want;
          }
        }
        ZIVRA_CHECK(replaced == want);
        break;
      }
      case 8: {  // Find
        int32_t pos = in.ConsumeIntegralInRange(-2, s[a]->length + 2);
        ZIVRA_CHECK(s[a]->Find(*s[b], pos) ==
                    ModelFind(m[a].bytes, m[b].bytes, pos));
        Struck(env, failures);
        // The content search, from an exact copy of the bytes and its
        // padding, so that a read past them is caught, with every vector
        // kind here. The padding holds the needle, which must not be found
        // there.
        const std::string needle = Searched(m[b].bytes);
        if (!needle.empty()) {
          size_t size = m[a].bytes.size();
          size_t padding = static_cast<size_t>(
              FindPadding(static_cast<int32_t>(needle.size())));
          std::unique_ptr<char[]> text(new char[size + padding]);
          memcpy(text.get(), m[a].bytes.data(), size);
          for (size_t i = 0; i < padding; ++i)
            text[size + i] = needle[i % needle.size()];
          int32_t length = static_cast<int32_t>(m[a].bytes.size());
          int32_t want =
              ModelFind(m[a].bytes + std::string(1, '\0'), needle, 0);
          for (int kind = kNoVector; kind <= BestVectorKind(); ++kind) {
            int32_t end = -1;
            int32_t found = FindBeforeNulWith(
                static_cast<VectorKind>(kind), text.get(), length,
                needle.data(), static_cast<int32_t>(needle.size()), &end);
            ZIVRA_CHECK(found == want);
            if (found < 0) {
              ZIVRA_CHECK(end ==
                          static_cast<int32_t>(Searched(m[a].bytes).size()));
            }
          }
        }
        break;
      }
      case 9: {  // FindChar
        char ch = in.ConsumeIntegral<char>();
        int32_t pos = in.ConsumeIntegralInRange(-2, s[a]->length + 2);
        ZIVRA_CHECK(s[a]->FindChar(ch, pos) ==
                    ModelFindChar(m[a].bytes, ch, pos));
        Struck(env, failures);
        break;
      }
      case 10:  // StartsWithNoCase
        ZIVRA_CHECK(s[a]->StartsWithNoCase(*s[b]) ==
                    ModelStartsWithNoCase(m[a].bytes, m[b].bytes));
        Struck(env, failures);
        break;
      case 11:  // Equals
        ZIVRA_CHECK(s[a]->Equals(*s[b]) == (m[a].bytes == m[b].bytes));
        Struck(env, failures);
        break;
      case 12: {  // Adopt a heap buffer, which may itself have failed
        int32_t n = in.ConsumeIntegralInRange(0, 32);
        std::string bytes = in.ConsumeBytesAsString(static_cast<size_t>(n));
        n = static_cast<int32_t>(bytes.size());
        char* buffer =
            static_cast<char*>(env.Malloc(static_cast<size_t>(n) + 1));
        if (buffer != nullptr) memcpy(buffer, bytes.data(), bytes.size());
        s[a]->Adopt(buffer, n);
        Struck(env, failures);
        m[a] = m[a].valid && buffer != nullptr ? Model{true, bytes} : kInvalid;
        break;
      }
    }
    for (int i = 0; i < kSlots; ++i) CheckSame(*s[i], m[i]);
  }
}

}  // namespace
}  // namespace zivra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zivra::FuzzOneInput(data, size, zivra::Run);
  return 0;
}
