#include "tools/progress.h"

#include <stdio.h>

#include "port/env.h"
#include "port/process.h"

namespace zivra {

Progress::Progress(const std::string& unit)
    : unit_(unit),
      terminal_(StandardErrorIsTerminal()),
      start_(std::chrono::steady_clock::now()) {}

void Progress::Update(double done, double total) {
  if (!terminal_ || total <= 0) return;
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_)
          .count();
  if (seconds < 1 || done <= 0) return;
  double rate = done / seconds;
  double left = (total - done) / rate;
  char line[160];
  const char* scale = "";
  double shown_rate = rate;
  if (rate >= 1e9)
    shown_rate = rate / 1e9, scale = " G";
  else if (rate >= 1e6)
    shown_rate = rate / 1e6, scale = " M";
  else if (rate >= 1e3)
    shown_rate = rate / 1e3, scale = " k";
  else
    scale = " ";
  int n = snprintf(line, sizeof line, "%5.1f%%  %.2f%s%s/s  %.0f s left",
                   100 * done / total, shown_rate, scale, unit_.c_str(), left);
  size_t length = n < 0 ? 0 : static_cast<size_t>(n);
  fprintf(stderr, "\r%s%*s", line,
          static_cast<int>(width_ > length ? width_ - length : 0), "");
  fflush(stderr);
  if (length > width_) width_ = length;
  shown_ = true;
}

void Progress::Clear() {
  if (!shown_) return;
  fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
  fflush(stderr);
  shown_ = false;
}

}  // namespace zivra
