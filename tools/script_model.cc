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

// Sums of weights run from -kOffset to kOffset, -16 to 15 a byte.
const int kOffset = 16 * kFirstBytes;

// How the weights of random bytes add up: (*sums)[n][kOffset + s] is the
// chance that n random bytes are all characters of rule and weigh s
// together, for n from 0 to looked.
void SumsOf(const TextRule& rule, int looked,
            std::vector<std::vector<double>>* sums) {
  sums->assign(1, std::vector<double>(2 * kOffset + 1, 0.0));
  (*sums)[0][kOffset] = 1;
  for (int i = 0; i < looked; ++i) {
    const std::vector<double>& p = sums->back();
    std::vector<double> next(p.size(), 0.0);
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
    sums->push_back(std::move(next));
  }
}

// The least threshold that at most keep of 2^32 random keys reach, where
// a random byte takes each weight of rule that a character's byte has.
int Threshold(const std::vector<double>& p, double keep) {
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

// The share of the keys that reach the threshold which a prefix may turn
// away: the keys whose first outputs weigh little and whose later ones
// make up for it. Few of them are texts, whose bytes weigh alike
// throughout, and turning them away at the first output or two spares
// the kernels the rest of the outputs of most keys.
const double kPrefixLoss = 0.2;

// Each output's prefix but the last: the most the weights up to it may be
// asked to add up to, so that at most kPrefixLoss of the random keys that
// reach the threshold fall short of it.
void Prefixes(const std::vector<std::vector<double>>& sums, int looked,
              TextRule* rule) {
  for (int k = 0; k < 4; ++k) {
    int first = 4 * (k + 1), later = looked - first;
    rule->prefix[k] = TextRule().prefix[k];
    if (later <= 0) continue;
    // above[x]: the chance that the later bytes weigh x - kOffset or more.
    const std::vector<double>& tail = sums[static_cast<size_t>(later)];
    std::vector<double> above(tail.size() + 1, 0.0);
    for (size_t x = tail.size(); x-- > 0;) above[x] = above[x + 1] + tail[x];
    // reach[s]: the chance that the first bytes weigh s - kOffset and the
    // whole reaches the threshold.
    const std::vector<double>& head = sums[static_cast<size_t>(first)];
    std::vector<double> reach(head.size(), 0.0);
    double all = 0;
    for (size_t s = 0; s < head.size(); ++s) {
      long x = rule->threshold - (static_cast<long>(s) - kOffset) + kOffset;
      x = std::max(0L, std::min<long>(x, static_cast<long>(tail.size())));
      reach[s] = head[s] * above[static_cast<size_t>(x)];
      all += reach[s];
    }
    double lost = 0;
    size_t s = 0;
    while (s < reach.size() && lost + reach[s] <= kPrefixLoss * all)
      lost += reach[s++];
    rule->prefix[k] = static_cast<int>(s) - kOffset;
  }
}

// The threshold and the prefixes of a rule of known weights: each prefix
// the higher of what the random keys that reach the threshold allow and
// the text prefix, which a text's first outputs reach.
void RankRule(int looked, double keep, int text, TextRule* rule) {
  std::vector<std::vector<double>> sums;
  SumsOf(*rule, looked, &sums);
  rule->threshold = Threshold(sums.back(), keep);
  Prefixes(sums, looked, rule);
  if (4 < looked) rule->prefix[0] = std::max(rule->prefix[0], text);
}

// At most one text in this many weighs less over its first output than a
// rule asks of it.
const double kTextMiss = 1000;

// The least the first four bytes of a text weigh under rule's weights,
// but for one text in kTextMiss, where the text's characters follow each
// other at random with their chances: single[b] for a one-byte character,
// pairs[lead << 8 | trail] (or none) for a two-byte one.
int TextPrefix(const TextRule& rule, const std::vector<double>& single,
               const std::vector<double>& pairs) {
  // The chances by weight (from -16, or -32 for both bytes of a pair): of
  // a one-byte character, of a two-byte one, and of its lead byte alone,
  // where an output ends between its bytes.
  std::vector<double> one(32, 0.0), two(64, 0.0), lead(32, 0.0);
  double all = 0;
  for (int b = 0; b < 256; ++b) {
    one[static_cast<size_t>(rule.weight[b] + 16)] +=
        single[static_cast<size_t>(b)];
    all += single[static_cast<size_t>(b)];
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i] <= 0) continue;
    int first = rule.weight[i >> 8], second = rule.weight[i & 0xFF];
    two[static_cast<size_t>(first + second + 32)] += pairs[i];
    lead[static_cast<size_t>(first + 16)] += pairs[i];
    all += pairs[i];
  }
  // at[n][kOffset + s]: the chance that a character ends after n bytes and
  // the bytes so far weigh s.
  std::vector<std::vector<double>> at(
      5, std::vector<double>(2 * kOffset + 1, 0.0));
  at[0][kOffset] = 1;
  auto add = [](const std::vector<double>& from, const std::vector<double>& by,
                int least, double all, std::vector<double>* to) {
    for (size_t s = 0; s < from.size(); ++s) {
      if (from[s] == 0) continue;
      for (size_t w = 0; w < by.size(); ++w) {
        size_t x = s + w - static_cast<size_t>(-least);
        if (by[w] != 0 && x < to->size()) (*to)[x] += from[s] * by[w] / all;
      }
    }
  };
  for (size_t n = 0; n < 4; ++n) {
    add(at[n], one, -16, all, &at[n + 1]);
    if (n + 2 <= 4) add(at[n], two, -32, all, &at[n + 2]);
  }
  std::vector<double> p = at[4];
  add(at[3], lead, -16, all, &p);
  double below = 0;
  size_t s = 0;
  while (s < p.size() && below + p[s] <= 1 / kTextMiss) below += p[s++];
  return static_cast<int>(s) - kOffset;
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
  // Per model: the chance of each one-byte and each two-byte character.
  std::vector<std::vector<double>> singles, doubles;
  for (size_t m = 0; m < scripts.size(); ++m) {
    std::vector<double> mine(256, 0.0);
    singles.emplace_back(256, 0.0);
    doubles.emplace_back(pairs.size(), 0.0);
    double bytes = 0;
    for (int b = 0; b < 256; ++b) {
      uint32_t c = characters_.single(static_cast<uint8_t>(b));
      if (c == 0 || !IsTextCodePoint(c)) continue;
      float s = Saving(scripts[m], c, 1);
      single_[m][static_cast<size_t>(b)] = s;
      double p = s == kUnknown ? 0 : exp2(static_cast<double>(s) - 8);
      singles.back()[static_cast<size_t>(b)] = p;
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
        doubles.back()[i] = p;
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
  text_prefix_ = 4 * kMostWeight;
  for (size_t m = 0; m < scripts.size(); ++m) {
    text_prefix_ =
        std::min(text_prefix_, TextPrefix(rule_, singles[m], doubles[m]));
  }
  return true;
}

void CodePageModel::Rank(int looked, double keep) {
  rule_.ranked = true;
  rule_.word_floor = word_floor_;
  RankRule(looked, keep, text_prefix_, &rule_);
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
    // A byte that only ends two-byte characters is text here too.
    bool trail[256] = {};
    for (size_t i = 0; i < r.pairs.size(); ++i) {
      if (r.pairs[i]) trail[i & 0xFF] = true;
    }
    for (int b = 0; b < 256; ++b) {
      bool text = r.ascii ? (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' ||
                                b == '\r'
                          : r.byte_class[b] != 0 || trail[b];
      if (!text) continue;
      // A lead or trail byte stands alone here: each code page's stage two
      // checks its pairs.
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
  // Likewise a text of one code page weighs its first output's prefix.
  int text = 4 * kMostWeight;
  for (const CodePageModel* m : models) text = std::min(text, m->text_prefix());
  RankRule(looked, keep, text, rule);
}

}  // namespace zivra
