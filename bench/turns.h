// Timing in turns, for the benchmarks whose two sides of a ratio must meet
// the shared machine's load, and the disk's drifting pace, alike: each of
// a set of calls is timed in rounds, the rounds of all the calls taking
// turns, and the fastest round of each is kept.
#ifndef ZIVRA_BENCH_TURNS_H_
#define ZIVRA_BENCH_TURNS_H_

#include <functional>
#include <vector>

namespace zivra {
namespace bench {

// Seconds per call of each of calls, the fastest of five rounds of each. A
// round of calls[k] runs batches[k] calls at a time, setup (if any, and not
// timed) before each, until at least least seconds and fewest calls are
// timed.
std::vector<double> TimeInTurns(const std::vector<std::function<void()>>& calls,
                                const std::vector<long>& batches,
                                const std::function<void()>& setup,
                                double least, long fewest);

// Calls short enough to time in batches of a millisecond at least (wine's
// clock ticks every 100 ns, longer than a short scramble), in rounds of at
// least 0.1 s.
std::vector<double> TimeTogether(
    const std::vector<std::function<void()>>& calls);

// Calls with setup before every one, in rounds of at least 0.2 s and two
// calls: a call that flushes a file to the disk meets the disk's own pace,
// which drifts over seconds.
std::vector<double> TimeEach(const std::vector<std::function<void()>>& calls,
                             const std::function<void()>& setup);

// Seconds per call of one call without setup.
double Time(const std::function<void()>& call);

}  // namespace bench
}  // namespace zivra

#endif  // ZIVRA_BENCH_TURNS_H_
