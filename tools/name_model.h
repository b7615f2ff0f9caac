// The profile names that fill a path template, in the shapes Windows and
// administrators give them: a given name or a surname, with up to two
// digits after, an initial and a surname, and first.last, first_last,
// first-last and firstlast; from the list the tool ships and --words. A
// key fixes what the filling hashes to for each length (path_fill.h), so
// each shape is a lookup, two-part shapes one per first name.
#ifndef ZIVRA_TOOLS_NAME_MODEL_H_
#define ZIVRA_TOOLS_NAME_MODEL_H_

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "tools/path_fill.h"

namespace zivra {

// The longest filling the name model looks for.
const int kLongestName = 20;

struct NameFit {
  std::string filling;  // in lower case, as the key folds it
  double evidence = 0;  // bits: how much likelier than chance
};

class NameModel {
 public:
  // The shipped list, and each line of extra (likely names, ranked first).
  void Load(const std::string& extra);

  // The best fitting name of the template for key; false when none fits.
  // two_part: also the shapes of two names (one lookup per first name and
  // length).
  bool Best(const PathTemplate& path, uint32_t key, bool two_part,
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
  void Add(const std::string& text, uint8_t shape, uint8_t digits,
           uint32_t index);
  std::string Text(const Part& p) const;
  double Evidence(const Part& p) const;
  void Collect(const PathTemplate& path, uint32_t key, bool two_part,
               std::vector<NameFit>* out, bool all) const;

  std::vector<std::string> names_;
  std::vector<bool> extra_;
  // (length << 32 | hash) -> the one-part fillings of that length and hash
  std::unordered_multimap<uint64_t, Part> parts_;
  // Surnames by (length << 32 | hash), for the second part of two.
  std::unordered_multimap<uint64_t, uint32_t> seconds_;
};

}  // namespace zivra

#endif  // ZIVRA_TOOLS_NAME_MODEL_H_
