#include "bench/turns.h"

#include <chrono>

namespace zivra {
namespace bench {
namespace {

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A batch of calls that lasts a millisecond at least.
long Batch(const std::function<void()>& call) {
  for (long batch = 1;; batch *= 2) {
    Clock::time_point start = Clock::now();
    for (long i = 0; i < batch; ++i) call();
    if (Seconds(start) >= 1e-3) return batch;
  }
}

}  // namespace

std::vector<double> TimeInTurns(const std::vector<std::function<void()>>& calls,
                                const std::vector<long>& batches,
                                const std::function<void()>& setup,
                                double least, long fewest) {
  std::vector<double> best(calls.size(), 1e30);
  for (int round = 0; round < 5; ++round) {
    for (size_t k = 0; k < calls.size(); ++k) {
      double spent = 0;
      long count = 0;
      while (spent < least || count < fewest) {
        if (setup) setup();
        Clock::time_point start = Clock::now();
        for (long i = 0; i < batches[k]; ++i) calls[k]();
        spent += Seconds(start);
        count += batches[k];
      }
      if (spent / count < best[k]) best[k] = spent / count;
    }
  }
  return best;
}

std::vector<double> TimeTogether(
    const std::vector<std::function<void()>>& calls) {
  std::vector<long> batches;
  for (const auto& call : calls) batches.push_back(Batch(call));
  return TimeInTurns(calls, batches, nullptr, 0.1, 1);
}

std::vector<double> TimeEach(const std::vector<std::function<void()>>& calls,
                             const std::function<void()>& setup) {
  return TimeInTurns(calls, std::vector<long>(calls.size(), 1), setup, 0.2, 2);
}

double Time(const std::function<void()>& call) {
  return TimeTogether({call})[0];
}

}  // namespace bench
}  // namespace zivra
