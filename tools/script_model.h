// The character models of recover: for each script, what each character
// costs in a list of editions, alone and (for the alphabets) after the one
// before it, learned from the distribution's word lists
// (scripts/text_tables.py). A code page is read under Latin and, where it
// has one, its own script's model; a content's evidence is what the better
// of them saves on it against random bytes, in bits.
#ifndef ZIVRA_TOOLS_SCRIPT_MODEL_H_
#define ZIVRA_TOOLS_SCRIPT_MODEL_H_

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "tools/text_model.h"

namespace zivra {

class CodePageModel {
 public:
  // code_page 0: ASCII. False when the code page is not available.
  bool Load(int code_page);

  int code_page() const { return code_page_; }
  const Characters& characters() const { return characters_; }
  // Stage one's rule: the code page's characters, weighed.
  const TextRule& rule() const { return rule_; }

  // Ranks stage one over the first looked bytes: the threshold that about
  // keep random keys reach. Without it (ASCII's own scan) the rule only
  // filters.
  void Rank(int looked, double keep);

  // What the better model saves on the bytes against random bytes, in
  // bits: 8 per byte less the characters' cost. The bytes must decode.
  double Evidence(const uint8_t* bytes, size_t count) const;

  // Whether the code page has a model of its own script or is Latin: the
  // automatic search considers it.
  bool modelled() const { return modelled_; }
  // Whether its letters are Latin only: ASCII, 1250 and 1252.
  bool latin_only() const { return latin_only_; }

  // The least four bytes of a text any of its models reads may weigh.
  int word_floor() const { return word_floor_; }
  // The least the first four bytes of such a text weigh, but for one
  // text in a thousand.
  int text_prefix() const { return text_prefix_; }

 private:
  int code_page_ = 0;
  bool modelled_ = false;
  bool latin_only_ = false;
  int word_floor_ = 0;
  int text_prefix_ = 0;
  Characters characters_;
  TextRule rule_;
  // Per model: the saving of each one-byte character and of each pair
  // of bytes that is one character; after_[first << 8 | second]: of a
  // one-byte character after another (empty for scripts without pairs).
  std::vector<std::vector<float>> single_, pairs_, after_;
};

// The code pages the automatic search reads contents in, ASCII (0) first.
const std::vector<int>& SearchedCodePages();

// Weights and threshold of one rule for stage one over several code
// pages: a byte weighs what it weighs in the code page it suits best.
void MergeRules(const std::vector<const CodePageModel*>& models, int looked,
                double keep, TextRule* rule);

}  // namespace zivra

#endif  // ZIVRA_TOOLS_SCRIPT_MODEL_H_
