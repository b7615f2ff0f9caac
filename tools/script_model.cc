#include "tools/script_model.h"

#include <math.h>

#include <algorithm>
#include <string>

#include "storage/text_rules.h"

namespace zivra {
namespace {

struct ModelEntry {
  uint32_t code_point;
  uint8_t cost;  // eighths of a bit
};

// What the second character costs after the first.
struct PairEntry {
  uint32_t first, second;
  uint8_t cost;  // eighths of a bit
};

#include "tools/text_tables.inc"

struct Script {
  const ModelEntry* entries;
  size_t count;
  const PairEntry* pairs;  // or none
  size_t pair_count;
};

#define ZIVRA_SCRIPT(table) \
  Script { table, sizeof table / sizeof table[0], nullptr, 0 }
#define ZIVRA_SCRIPT_PAIRS(table, pairs)          \
  Script {                                        \
    table, sizeof table / sizeof table[0], pairs, \
        sizeof pairs / sizeof pairs[0]            \
  }
const Script kLatin = ZIVRA_SCRIPT_PAIRS(kLatinModel, kLatinPairs);

// The script a code page holds besides Latin letters, or none.
bool OwnScript(int code_page, Script* script) {
  switch (code_page) {
    case 1251:
      *script = ZIVRA_SCRIPT_PAIRS(kCyrillicModel, kCyrillicPairs);
      return true;
    case 1253:
      *script = ZIVRA_SCRIPT_PAIRS(kGreekModel, kGreekPairs);
      return true;
    case 932:
      *script = ZIVRA_SCRIPT(kJapaneseModel);
      return true;
    case 936:
      *script = ZIVRA_SCRIPT(kChineseModel);
      return true;
    case 949:
      *script = ZIVRA_SCRIPT(kKoreanModel);
      return true;
  }
  return false;
}

// A pair the lists never hold costs its second character and this more.
const float kUnseenPair = 4;

// The saving of second after first, from the pairs' table, or the
// second's own saving less kUnseenPair.
float PairSaving(const Script& s, uint32_t first, uint32_t second,
                 float alone) {
  const PairEntry* end = s.pairs + s.pair_count;
  const PairEntry* at = std::lower_bound(
      s.pairs, end, std::make_pair(first, second),
      [](const PairEntry& e, std::pair<uint32_t, uint32_t> k) {
        return e.first != k.first ? e.first < k.first : e.second < k.second;
      });
  if (at == end || at->first != first || at->second != second)
    return alone - kUnseenPair;
  return 8 - static_cast<float>(at->cost) / 8;
}

// Latin letters are the whole of these code pages' letters, or the part
// their own script's model has no better table for.
bool LatinOnly(int code_page) {
  return code_page == 0 || code_page == 1250 || code_page == 1252;
}

// What a character no model knows saves: less than nothing, 8 bits.
const float kUnknown = -8;

float Saving(const Script& s, uint32_t code_point, int bytes) {
  const ModelEntry* end = s.entries + s.count;
  const ModelEntry* at = std::lower_bound(
      s.entries, end, code_point,
      [](const ModelEntry& e, uint32_t c) { return e.code_point < c; });
  if (at == end || at->code_point != code_point) return kUnknown;
  return static_cast<float>(8 * bytes) - static_cast<float>(at->cost) / 8;
}

// Stage one's weight of a byte that takes share of text's bytes: the log
// of how much likelier it is there than at random, in half bits.
int8_t WeightOf(double share) {
  double w = share <= 0 ? -16 : floor(2 * log2(share * 256) + 0.5);
  return static_cast<int8_t>(std::max(-16.0, std::min<double>(kMostWeight, w)));
}

// The least threshold that at most keep of 2^32 random keys reach, where
// a random byte takes each weight of rule that a character's byte has.
int Threshold(const TextRule& rule, int looked, double keep) {
  // sum -> probability over the bytes so far; weights -16 to 15.
  const int kOffset = 16 * kFirstBytes;
  std::vector<double> p(2 * kOffset + 1, 0.0), next;
  p[kOffset] = 1;
  for (int i = 0; i < looked; ++i) {
    next.assign(p.size(), 0.0);
    for (int b = 0; b < 256; ++b) {
      bool text = rule.ascii ? (b >= 0x20 && b < 0x7F) || b == '\t' ||
                                   b == '\n' || b == '\r'
                             : rule.byte_class[b] != 0;
      if (!text) continue;
      int w = rule.weight[b];
      for (size_t s = 0; s < p.size(); ++s) {
        if (p[s] == 0) continue;
        size_t to = s + static_cast<size_t>(w + 16) - 16;
        if (to < next.size()) next[to] += p[s] / 256;
      }
    }
    p.swap(next);
  }
  double above = 0;
  int t = static_cast<int>(p.size()) - 1;
  for (; t >= 0; --t) {
    if ((above + p[static_cast<size_t>(t)]) * 4294967296.0 > keep) break;
    above += p[static_cast<size_t>(t)];
  }
  // The sums from t + 1 on keep at most keep keys; where even the top
  // one alone holds more, the top one.
  int top = static_cast<int>(p.size()) - 1;
  while (top > 0 && p[static_cast<size_t>(top)] == 0) --top;
  return std::min(t + 1, top) - kOffset;
}

// Four times the least weight of a digit or the space under one model:
// no four bytes of an edition list weigh less, four digits being the
// least.
int WordFloor(const std::vector<double>& share) {
  int least = kMostWeight;
  for (char c : std::string("0123456789 ")) {
    least = std::min<int>(least, WeightOf(share[static_cast<uint8_t>(c)]));
  }
  return 4 * least;
}

}  // namespace

const std::vector<int>& SearchedCodePages() {
  static const std::vector<int> kPages = {0,    1252, 1250, 1251,
                                          1253, 932,  936,  949};
  return kPages;
}

bool CodePageModel::Load(int code_page) {
  code_page_ = code_page;
  if (!characters_.Load(code_page)) return false;
  rule_ = characters_.rule();
  std::vector<Script> scripts = {kLatin};
  Script own;
  bool has_own = OwnScript(code_page, &own);
  if (has_own) scripts.push_back(own);
  latin_only_ = LatinOnly(code_page);
  modelled_ = has_own || latin_only_;
  single_.assign(scripts.size(), std::vector<float>(256, kUnknown));
  pairs_.assign(scripts.size(), std::vector<float>());
  after_.assign(scripts.size(), std::vector<float>());
  const std::vector<uint32_t>& pairs = characters_.pairs();
  // Each byte's share of text, by the model that gives it most.
  std::vector<double> share(256, 0.0);
  for (size_t m = 0; m < scripts.size(); ++m) {
    std::vector<double> mine(256, 0.0);
    double bytes = 0;
    for (int b = 0; b < 256; ++b) {
      uint32_t c = characters_.single(static_cast<uint8_t>(b));
      if (c == 0 || !IsTextCodePoint(c)) continue;
      float s = Saving(scripts[m], c, 1);
      single_[m][static_cast<size_t>(b)] = s;
      double p = s == kUnknown ? 0 : exp2(static_cast<double>(s) - 8);
      mine[static_cast<size_t>(b)] += p;
      bytes += p;
    }
    if (!pairs.empty()) {
      pairs_[m].assign(65536, kUnknown);
      for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i] == 0 || !IsTextCodePoint(pairs[i])) continue;
        float s = Saving(scripts[m], pairs[i], 2);
        pairs_[m][i] = s;
        if (s == kUnknown) continue;
        double p = exp2(static_cast<double>(s) - 16);
        mine[i >> 8] += p;
        mine[i & 0xFF] += p;
        bytes += 2 * p;
      }
    }
    // One-byte characters after one-byte characters, where the script
    // has pairs.
    if (scripts[m].pairs != nullptr) {
      after_[m].assign(65536, kUnknown);
      for (int a = 0; a < 256; ++a) {
        uint32_t first = characters_.single(static_cast<uint8_t>(a));
        if (first == 0) continue;
        for (int b = 0; b < 256; ++b) {
          float alone = single_[m][static_cast<size_t>(b)];
          uint32_t second = characters_.single(static_cast<uint8_t>(b));
          if (second == 0 || alone == kUnknown) continue;
          after_[m][static_cast<size_t>(a << 8 | b)] =
              PairSaving(scripts[m], first, second, alone);
        }
      }
    }
    for (int b = 0; b < 256; ++b) {
      mine[static_cast<size_t>(b)] /= bytes;
      share[static_cast<size_t>(b)] =
          std::max(share[static_cast<size_t>(b)], mine[static_cast<size_t>(b)]);
    }
    // A text that one model reads has at least that model's weights.
    word_floor_ =
        m == 0 ? WordFloor(mine) : std::min(word_floor_, WordFloor(mine));
  }
  for (int b = 0; b < 256; ++b)
    rule_.weight[b] = WeightOf(share[static_cast<size_t>(b)]);
  return true;
}

void CodePageModel::Rank(int looked, double keep) {
  rule_.ranked = true;
  rule_.word_floor = word_floor_;
  rule_.threshold = Threshold(rule_, looked, keep);
}

double CodePageModel::Evidence(const uint8_t* bytes, size_t count) const {
  double best = -1e300;
  for (size_t m = 0; m < single_.size(); ++m) {
    double sum = 0;
    const std::vector<float>& single = single_[m];
    const std::vector<float>& after = after_[m];
    // A list starts as if after a space; -1: after a character the pairs
    // do not know.
    int before = ' ';
    for (size_t i = 0; i < count; ++i) {
      uint8_t b = bytes[i];
      if (!pairs_[m].empty() && characters_.single(b) == 0) {
        if (i + 1 == count) break;  // cut by the end
        sum += pairs_[m][static_cast<size_t>(b << 8 | bytes[i + 1])];
        ++i;
        before = -1;
        continue;
      }
      float s = single[b];
      if (!after.empty() && before >= 0 && s != kUnknown) {
        float paired = after[static_cast<size_t>(before << 8 | b)];
        if (paired != kUnknown) s = paired;
      }
      sum += s;
      before = s == kUnknown ? -1 : b;
    }
    best = std::max(best, sum);
  }
  return best;
}

void MergeRules(const std::vector<const CodePageModel*>& models, int looked,
                double keep, TextRule* rule) {
  *rule = TextRule();
  rule->ascii = false;
  rule->ranked = true;
  for (int b = 0; b < 256; ++b) rule->weight[b] = -16;
  for (const CodePageModel* m : models) {
    const TextRule& r = m->rule();
    for (int b = 0; b < 256; ++b) {
      bool text = r.ascii ? (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' ||
                                b == '\r'
                          : r.byte_class[b] != 0;
      if (!text) continue;
      // A lead byte stands alone here: each code page's stage two checks
      // its pairs.
      rule->byte_class[b] |= kSingleChar;
      rule->weight[b] = std::max(rule->weight[b], r.weight[b]);
    }
  }
  // A byte weighs no less here than in any one code page: four bytes that
  // pass one code page's floor pass the least of them.
  rule->word_floor = kMostWeight * 4;
  for (const CodePageModel* m : models) {
    rule->word_floor = std::min(rule->word_floor, m->word_floor());
  }
  rule->threshold = Threshold(*rule, looked, keep);
}

}  // namespace zivra
