// Turns timings into the budgets' figures: ratios against references
// measured in the same run, since these machines are shared and noisy.
#ifndef ZIVRA_BENCH_REPORT_H_
#define ZIVRA_BENCH_REPORT_H_

#include <stddef.h>

#include <map>
#include <string>
#include <vector>

namespace zivra {
namespace bench {

// Sizes the benchmarks run at.
extern const std::vector<size_t> kScrambleSizes;  // 16 B to 64 MiB
const size_t kLanesFrom = 64 << 10;  // where the lanes' budget starts
extern const std::vector<size_t> kAppendSizes;  // 1 KiB to 16 MiB
const size_t kWriteTextSize = 4096 - 1;         // the longest text

std::string SizeName(size_t bytes);  // 16, 4k, 1m, 64m

// Benchmark names, whose timings (seconds per call) feed the report.
std::string ScrambleName(size_t bytes);   // scramble/SIZE
std::string KeystreamName(size_t bytes);  // keystream/SIZE
std::string MemcpyName(size_t bytes);     // memcpy/SIZE
std::string AppendName(size_t bytes);     // append/SIZE
std::string AppendFloorName(size_t bytes);
std::string PresentName(size_t bytes);  // append_present/SIZE
std::string PresentFloorName(size_t bytes);
const char kJump2GiBName[] = "jump/2g";  // JumpBy(kJumpTo2GiB)
const char kJumpFarName[] = "jump/far";  // JumpBy(kJumpFar)
const char kWriteName[] = "write/4k";
const char kWriteFloorName[] = "write_floor/4k";
const char kWriteBareName[] = "write_bare_save/4k";
const char kWriteGuaranteeName[] = "write_guarantee_floor/4k";
const size_t kShortListSize = 90;  // the short list an entry is added to
const char kAddName[] = "add/90";
const char kAddBareName[] = "add_bare_floor/90";
std::string AppendBareName(size_t bytes);  // append_bare_floor/SIZE

struct Figure {
  std::string name;
  double value;
  std::string budget;  // empty: reported only
  bool met;
};

// The figures of one build, named with prefix (native_ or win32_).
// peak_heap maps a file size to the peak heap an append held.
std::vector<Figure> Figures(const std::string& prefix,
                            const std::map<std::string, double>& seconds,
                            const std::map<size_t, size_t>& peak_heap);

// Prints the table and writes one "name value" line per figure to path.
// Returns whether every budget was met.
bool Report(const std::vector<Figure>& figures, const std::string& path);

}  // namespace bench
}  // namespace zivra

#endif  // ZIVRA_BENCH_REPORT_H_
