// One progress line on a terminal's stderr for work of more than about a
// second: the share done, the rate and the time left, redrawn in place and
// cleared at the end. Nothing when stderr is not a terminal.
#ifndef ZIVRA_TOOLS_PROGRESS_H_
#define ZIVRA_TOOLS_PROGRESS_H_

#include <chrono>
#include <string>

namespace zivra {

class Progress {
 public:
  // unit names what is counted ("keys").
  explicit Progress(const std::string& unit);
  ~Progress() { Clear(); }

  // done of total units so far.
  void Update(double done, double total);
  void Clear();

 private:
  std::string unit_;
  bool terminal_;
  bool shown_ = false;
  size_t width_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace zivra

#endif  // ZIVRA_TOOLS_PROGRESS_H_
