// The profile names that fill a path template, in the shapes Windows and
// administrators give them: a given name or a surname, with up to two
// digits after, an initial and a surname, and first.last, first_last,
// first-last and firstlast; each of those but the last three with a
// domain's suffix after, as Windows makes a domain user's second profile
// (jsmith.CORP, john.smith.CONTOSO, jsmith.CORP.000); from the list the
// tool ships and --words. A key fixes what the filling hashes to for each
// length (path_fill.h), so each shape is a lookup, two-part shapes one per
// first name.
#ifndef ZIVRA_TOOLS_NAME_MODEL_H_
#define ZIVRA_TOOLS_NAME_MODEL_H_

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "tools/path_fill.h"

namespace zivra {

// The longest name the name model looks for, a domain's suffix not
// counted (Windows' user names have at most 20 characters).
const int kLongestName = 20;

struct NameFit {
  std::string filling;  // in lower case, as the key folds it
  double evidence = 0;  // bits: how much likelier than chance
};

class NameModel {
 public:
  NameModel();

  // The shipped list, and each line of extra (likely names, ranked first).
  void Load(const std::string& extra);

  // The best fitting name of the template for key; false when none fits.
  // thorough: also the shapes of two names and those with a domain's
  // suffix (a lookup per first name and length, and per suffix).
  bool Best(const PathTemplate& path, uint32_t key, bool thorough,
            NameFit* fit) const;

  // Every fitting name, best first.
  std::vector<NameFit> All(const PathTemplate& path, uint32_t key) const;

  size_t size() const { return names_.size(); }

  // The most a filling may say, in bits: a name of --words alone.
  double most_evidence() const;

 private:
  struct Part {
    uint32_t index;  // into names_
    uint8_t shape;   // a Shape
    uint8_t digits;  // 0, or the digits after + 1 (0 to 99)
  };
  // A domain's suffix: ".corp", ".corp.000".
  struct Tail {
    std::string text;
    uint32_t hash;     // H(text), from 0
    uint32_t inverse;  // of 33^|text|
    double bits;       // what its choice costs
  };
  struct Second {
    uint32_t index;  // into names_
    uint8_t tail;    // 0, or the Tail after it + 1
  };
  void Add(const std::string& text, uint8_t shape, uint8_t digits,
           uint32_t index);
  std::string Text(const Part& p, size_t length) const;
  double Evidence(const Part& p) const;
  void Collect(const PathTemplate& path, uint32_t key, bool thorough,
               std::vector<NameFit>* out, bool all) const;

  std::vector<std::string> names_;
  std::vector<bool> extra_;
  std::vector<Tail> tails_;
  // (length << 32 | hash) -> the one-part fillings of that length and hash
  std::unordered_multimap<uint64_t, Part> parts_;
  // Surnames by (length << 32 | hash), for the second part of two; and
  // with each tail after them, sorted by that slot, with a filter of the
  // slots they take.
  std::unordered_multimap<uint64_t, Second> seconds_;
  std::vector<std::pair<uint64_t, Second>> tailed_;
  std::vector<uint64_t> tailed_filter_;
};

}  // namespace zivra

#endif  // ZIVRA_TOOLS_NAME_MODEL_H_
