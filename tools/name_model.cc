#include "tools/name_model.h"

#include <math.h>

#include <algorithm>

namespace zivra {
namespace {

#include "tools/name_list.inc"

enum Shape : uint8_t { kName, kInitialName, kTwoNames };

const char kSeparators[][2] = {".", "_", "-", ""};

uint64_t Slot(size_t length, uint32_t hash) {
  return uint64_t{static_cast<uint32_t>(length)} << 32 | hash;
}

uint32_t Power33(size_t n) {
  uint32_t p = 1;
  for (size_t i = 0; i < n; ++i) p *= 33;
  return p;
}

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

}  // namespace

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
  for (auto& [word, is_extra] : all) {
    if (std::find(names_.begin(), names_.end(), word) != names_.end() &&
        !is_extra)
      continue;
    uint32_t index = static_cast<uint32_t>(names_.size());
    names_.push_back(word);
    extra_.push_back(is_extra);
    Add(word, kName, 0, index);
    seconds_.insert({Slot(word.size(), HashBytes(0, word)), index});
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
}

void NameModel::Add(const std::string& text, uint8_t shape, uint8_t digits,
                    uint32_t index) {
  if (text.size() > static_cast<size_t>(kLongestName)) return;
  parts_.insert(
      {Slot(text.size(), HashBytes(0, text)), Part{index, shape, digits}});
}

std::string NameModel::Text(const Part& p) const {
  const std::string& name = names_[p.index];
  if (p.shape == kInitialName)
    return std::string(1, static_cast<char>(p.digits)) + name;
  return name;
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

void NameModel::Collect(const PathTemplate& path, uint32_t key, bool two_part,
                        std::vector<NameFit>* out, bool all) const {
  for (size_t length = 1; length <= static_cast<size_t>(kLongestName);
       ++length) {
    uint32_t target = path.MiddleHash(key, static_cast<int>(length));
    auto range = parts_.equal_range(Slot(length, target));
    for (auto it = range.first; it != range.second; ++it) {
      std::string text = Text(it->second);
      if (it->second.shape == kName && it->second.digits != 0) {
        // The digits are in the hash's length: read them back from it.
        size_t name = names_[it->second.index].size();
        int d = it->second.digits - 1;
        text += (length - name == 2 && d < 10 ? "0" : "") + std::to_string(d);
      }
      out->push_back({text, Evidence(it->second)});
    }
    if (!two_part) continue;
    // first + separator + second: H = 33^|second| * H(first sep) + H(second).
    for (uint32_t i = 0; i < names_.size(); ++i) {
      const std::string& first = names_[i];
      for (const char* sep : kSeparators) {
        size_t head = first.size() + (sep[0] != 0);
        if (head >= length) continue;
        size_t rest = length - head;
        uint32_t want = target - Power33(rest) * HashBytes(0, first + sep);
        auto seconds = seconds_.equal_range(Slot(rest, want));
        for (auto it = seconds.first; it != seconds.second; ++it) {
          double bits =
              32 - 2 * log2(static_cast<double>(names_.size()) + 1) - 2;
          if (extra_[i] || extra_[it->second]) bits += 6;
          out->push_back({first + sep + names_[it->second], bits});
          if (!all) break;
        }
      }
    }
  }
}

bool NameModel::Best(const PathTemplate& path, uint32_t key, bool two_part,
                     NameFit* fit) const {
  std::vector<NameFit> found;
  Collect(path, key, two_part, &found, false);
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
