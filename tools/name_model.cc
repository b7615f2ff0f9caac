#include "tools/name_model.h"

#include <math.h>

#include <algorithm>

namespace zivra {
namespace {

#include "tools/name_list.inc"

enum Shape : uint8_t { kName, kInitialName, kTwoNames };

const char kSeparators[][2] = {".", "_", "-", ""};

// What Windows puts after a domain user's profile name when a local
// profile of that name is there already (jsmith.CORP), and after that
// for a further one (jsmith.CORP.000): a domain's short name, here the
// usual ones of companies and those of Windows' own documentation. The
// key folds case.
const char* const kDomains[] = {
    "corp",     "ad",  "domain", "local",   "lan",      "office", "hq", "intra",
    "internal", "net", "global", "contoso", "fabrikam", "adatum", "eu", "us"};
const char* const kDomainNumbers[] = {"", ".000", ".001"};

uint64_t Slot(size_t length, uint32_t hash) {
  return uint64_t{static_cast<uint32_t>(length)} << 32 | hash;
}

// The tailed seconds are many, and most lookups find none: a bit per slot
// hash in a table that stays in the cache answers those.
const uint64_t kFilterBits = uint64_t{1} << 24;

uint64_t FilterBit(uint64_t slot) { return (slot * 0x9E3779B97F4A7C15u) >> 40; }

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

}  // namespace

NameModel::NameModel() {
  const double domain_bits =
      -log2(static_cast<double>(sizeof kDomains / sizeof kDomains[0]));
  for (const char* domain : kDomains) {
    for (const char* number : kDomainNumbers) {
      Tail tail;
      tail.text = std::string(".") + domain + number;
      tail.hash = HashBytes(0, tail.text);
      tail.inverse = Inverse(Power33(static_cast<int>(tail.text.size())));
      // Most domain users have one profile: a number is the rarer case.
      tail.bits = domain_bits - (number[0] != 0 ? 2 : 1);
      tails_.push_back(tail);
    }
  }
}

void NameModel::Load(const std::string& extra) {
  std::vector<std::pair<std::string, bool>> all;
  auto lines = [&all](const std::string& text, bool is_extra) {
    size_t from = 0;
    while (from < text.size()) {
      size_t end = text.find('\n', from);
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(from, end - from);
      from = end + 1;
      if (!word.empty() && word.back() == '\r') word.pop_back();
      if (!word.empty() && word.size() <= static_cast<size_t>(kLongestName)) {
        all.push_back({Lower(word), is_extra});
      }
    }
  };
  lines(extra, true);
  lines(kNameList, false);
  names_.clear();
  extra_.clear();
  parts_.clear();
  seconds_.clear();
  tailed_.clear();
  tailed_.reserve(all.size() * tails_.size());
  for (auto& [word, is_extra] : all) {
    if (std::find(names_.begin(), names_.end(), word) != names_.end() &&
        !is_extra)
      continue;
    uint32_t index = static_cast<uint32_t>(names_.size());
    names_.push_back(word);
    extra_.push_back(is_extra);
    Add(word, kName, 0, index);
    seconds_.insert({Slot(word.size(), HashBytes(0, word)), Second{index, 0}});
    for (size_t t = 0; t < tails_.size(); ++t) {
      std::string tailed = word + tails_[t].text;
      tailed_.push_back({Slot(tailed.size(), HashBytes(0, tailed)),
                         Second{index, static_cast<uint8_t>(t + 1)}});
    }
    for (int d = 0; d < 100; ++d) {
      std::string digits = std::to_string(d);
      if (d < 10) Add(word + digits, kName, static_cast<uint8_t>(d + 1), index);
      if (d < 10)
        Add(word + "0" + digits, kName, static_cast<uint8_t>(d + 1), index);
      else
        Add(word + digits, kName, static_cast<uint8_t>(d + 1), index);
    }
    for (char initial = 'a'; initial <= 'z'; ++initial) {
      Add(std::string(1, initial) + word, kInitialName,
          static_cast<uint8_t>(initial), index);
    }
  }
  std::sort(
      tailed_.begin(), tailed_.end(),
      [](const std::pair<uint64_t, Second>& a,
         const std::pair<uint64_t, Second>& b) { return a.first < b.first; });
  tailed_filter_.assign(kFilterBits / 64, 0);
  for (const auto& entry : tailed_) {
    uint64_t bit = FilterBit(entry.first);
    tailed_filter_[bit / 64] |= uint64_t{1} << (bit % 64);
  }
}

void NameModel::Add(const std::string& text, uint8_t shape, uint8_t digits,
                    uint32_t index) {
  if (text.size() > static_cast<size_t>(kLongestName)) return;
  parts_.insert(
      {Slot(text.size(), HashBytes(0, text)), Part{index, shape, digits}});
}

// length: the filling's, which tells how many digits follow a name.
std::string NameModel::Text(const Part& p, size_t length) const {
  const std::string& name = names_[p.index];
  if (p.shape == kInitialName)
    return std::string(1, static_cast<char>(p.digits)) + name;
  if (p.digits == 0) return name;
  int d = p.digits - 1;
  return name + (length - name.size() == 2 && d < 10 ? "0" : "") +
         std::to_string(d);
}

// A listed name is one of about 2^14; chance gives a filling of a given
// length and hash once in 2^32. Digits and initials spread a name over
// more fillings; a name of --words is likelier than the rest.
double NameModel::Evidence(const Part& p) const {
  double bits = 32 - log2(static_cast<double>(names_.size()) + 1);
  if (p.shape == kName && p.digits != 0) bits -= 7;
  if (p.shape == kInitialName) bits -= 5;
  if (extra_[p.index]) bits += 6;
  return bits;
}

double NameModel::most_evidence() const {
  return 32 - log2(static_cast<double>(names_.size()) + 1) + 6;
}

void NameModel::Collect(const PathTemplate& path, uint32_t key, bool thorough,
                        std::vector<NameFit>* out, bool all) const {
  size_t longest_tail = 0;
  for (const Tail& t : tails_)
    longest_tail = std::max(longest_tail, t.text.size());
  const double two_bits =
      32 - 2 * log2(static_cast<double>(names_.size()) + 1) - 2;
  for (size_t length = 1;
       length <= static_cast<size_t>(kLongestName) + longest_tail; ++length) {
    uint32_t target = path.MiddleHash(key, static_cast<int>(length));
    auto range = parts_.equal_range(Slot(length, target));
    for (auto it = range.first; it != range.second; ++it)
      out->push_back({Text(it->second, length), Evidence(it->second)});
    if (!thorough) continue;
    // name + tail: H = 33^|tail| * H(name) + H(tail).
    for (const Tail& t : tails_) {
      if (t.text.size() >= length) continue;
      size_t base = length - t.text.size();
      auto named =
          parts_.equal_range(Slot(base, (target - t.hash) * t.inverse));
      for (auto it = named.first; it != named.second; ++it) {
        out->push_back(
            {Text(it->second, base) + t.text, Evidence(it->second) + t.bits});
      }
    }
    // first + separator + second: H = 33^|second| * H(first sep) + H(second),
    // the second with a domain's tail after first.second.
    for (uint32_t i = 0; i < names_.size(); ++i) {
      const std::string& first = names_[i];
      const uint32_t first_hash = HashBytes(0, first);
      for (const char* sep : kSeparators) {
        // Past a name's longest only a domain's suffix, after first.second.
        if (length > static_cast<size_t>(kLongestName) && sep[0] != '.')
          continue;
        size_t head = first.size() + (sep[0] != 0);
        if (head >= length) continue;
        size_t rest = length - head;
        uint32_t want = target - Power33(static_cast<int>(rest)) *
                                     HashBytes(first_hash, sep);
        uint64_t slot = Slot(rest, want);
        auto fill = [&](const Second& second) {
          double bits = two_bits;
          std::string text = first + sep + names_[second.index];
          if (second.tail != 0) {
            const Tail& t = tails_[second.tail - 1u];
            if (text.size() > static_cast<size_t>(kLongestName)) return false;
            bits += t.bits;
            text += t.text;
          }
          if (extra_[i] || extra_[second.index]) bits += 6;
          out->push_back({text, bits});
          return true;
        };
        if (length <= static_cast<size_t>(kLongestName)) {
          auto seconds = seconds_.equal_range(slot);
          for (auto it = seconds.first; it != seconds.second; ++it) {
            if (fill(it->second) && !all) break;
          }
        }
        uint64_t bit = FilterBit(slot);
        if (sep[0] != '.' ||
            (tailed_filter_[bit / 64] >> (bit % 64) & 1) == 0) {
          continue;
        }
        auto tailed = std::equal_range(
            tailed_.begin(), tailed_.end(), std::make_pair(slot, Second{0, 0}),
            [](const std::pair<uint64_t, Second>& a,
               const std::pair<uint64_t, Second>& b) {
              return a.first < b.first;
            });
        for (auto it = tailed.first; it != tailed.second; ++it) {
          if (fill(it->second) && !all) break;
        }
      }
    }
  }
}

bool NameModel::Best(const PathTemplate& path, uint32_t key, bool thorough,
                     NameFit* fit) const {
  std::vector<NameFit> found;
  Collect(path, key, thorough, &found, false);
  if (found.empty()) return false;
  *fit = *std::max_element(found.begin(), found.end(),
                           [](const NameFit& a, const NameFit& b) {
                             return a.evidence < b.evidence;
                           });
  return true;
}

std::vector<NameFit> NameModel::All(const PathTemplate& path,
                                    uint32_t key) const {
  std::vector<NameFit> found;
  Collect(path, key, true, &found, true);
  std::sort(found.begin(), found.end(), [](const NameFit& a, const NameFit& b) {
    if (a.evidence != b.evidence) return a.evidence > b.evidence;
    return a.filling < b.filling;
  });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const NameFit& a, const NameFit& b) {
                            return a.filling == b.filling;
                          }),
              found.end());
  return found;
}

}  // namespace zivra
