// CaptureSink: a log sink for tests. It installs itself in g_logSink and
// keeps every line it receives, both as code units and narrowed to bytes
// ('?' for a unit above 0xFF).
#ifndef ZIVRA_LOG_CAPTURE_SINK_H_
#define ZIVRA_LOG_CAPTURE_SINK_H_

#include <string>
#include <vector>

#include "log/log.h"

namespace zivra {

class CaptureSink : public LogSink {
 public:
  CaptureSink() : previous_(g_logSink) { g_logSink = this; }
  ~CaptureSink() { g_logSink = previous_; }

  void Write(const WChar* line) override {
    std::basic_string<WChar> units(line);
    raw.push_back(units);
    std::string narrow;
    for (WChar u : units)
      narrow.push_back(u <= 0xFF ? static_cast<char>(u) : '?');
    lines.push_back(narrow);
  }

  std::vector<std::string> lines;
  std::vector<std::basic_string<WChar>> raw;

 private:
  LogSink* previous_;
};

}  // namespace zivra

#endif  // ZIVRA_LOG_CAPTURE_SINK_H_
