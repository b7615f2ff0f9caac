// The win32 benchmarks, run under wine. The commands are called through
// the shipped DLL's exports; the scrambler and the floors run from the same
// sources linked in. Writes the figures to the file named by the first
// argument; a second, --scramble-only, leaves out the commands.
#include <windows.h>
#include <string.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/report.h"
#include "bench/workloads.h"
#include "plugin/commands.h"

namespace zivra {
namespace bench {
namespace {

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A batch of calls that lasts a millisecond at least: wine's clock ticks
// every 100 ns, longer than a short scramble.
long Batch(const std::function<void()>& call) {
  for (long batch = 1;; batch *= 2) {
    Clock::time_point start = Clock::now();
    for (long i = 0; i < batch; ++i) call();
    if (Seconds(start) >= 1e-3) return batch;
  }
}

// Seconds per call of each of calls, timed in turns so that a burst of load
// on the shared machine falls on all of them alike: the fastest of five
// rounds of each. A round of calls[k] runs batches[k] calls at a time,
// setup (if any, and not timed) before each, until at least least seconds
// and fewest calls are timed.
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

// Calls short enough to time in batches, in rounds of at least 0.1 s.
std::vector<double> TimeTogether(const std::vector<std::function<void()>>& calls) {
  std::vector<long> batches;
  for (const auto& call : calls) batches.push_back(Batch(call));
  return TimeInTurns(calls, batches, nullptr, 0.1, 1);
}

// Calls with setup before every one, in rounds of at least 0.2 s and two
// calls. A call that flushes a file to the disk meets the disk's own pace,
// which drifts over seconds, and both sides of a ratio should meet it
// alike.
std::vector<double> TimeEach(const std::vector<std::function<void()>>& calls,
                             const std::function<void()>& setup) {
  return TimeInTurns(calls, std::vector<long>(calls.size(), 1), setup, 0.2, 2);
}

// Seconds per call of one call without setup.
double Time(const std::function<void()>& call) { return TimeTogether({call})[0]; }

}  // namespace
}  // namespace bench
}  // namespace zivra

int main(int argc, char** argv) {
  using namespace zivra::bench;
  const std::string build = sizeof(void*) == 8 ? "win64_" : "win32_";
  std::string summary = argc > 1 ? argv[1] : build + "figures.txt";
  HMODULE dll = LoadLibraryA("ZivraNsisPlugin.dll");
  if (dll == nullptr) {
    fprintf(stderr, "bench: cannot load ZivraNsisPlugin.dll\n");
    return 1;
  }
  Command write = reinterpret_cast<Command>(
      reinterpret_cast<void*>(GetProcAddress(dll, "WriteScrambled")));
  Command append = reinterpret_cast<Command>(
      reinterpret_cast<void*>(GetProcAddress(dll, "AppendScrambled")));

  BenchFolder folder;
  std::map<std::string, double> seconds;
  for (size_t n : kScrambleSizes) {
    std::vector<char> bytes(n, 'x'), copy(n);
    volatile uint32_t sink = 0;
    std::vector<double> t = TimeTogether({
        [&] { ScrambleBytes(bytes.data(), static_cast<int32_t>(n)); },
        [&] { sink = sink ^ KeystreamOnly(static_cast<int32_t>(n)); },
        [&] {
          memcpy(copy.data(), bytes.data(), n);
          sink = sink ^ static_cast<uint32_t>(copy[n / 2]);
        },
    });
    seconds[ScrambleName(n)] = t[0];
    seconds[KeystreamName(n)] = t[1];
    seconds[MemcpyName(n)] = t[2];
    printf("scrambled %s\n", SizeName(n).c_str());
  }
  {
    volatile uint32_t sink = 0;
    seconds[kJump2GiBName] = Time([&] { sink = sink ^ JumpBy(kJumpTo2GiB); });
    seconds[kJumpFarName] = Time([&] { sink = sink ^ JumpBy(kJumpFar); });
  }
  // --scramble-only: the scrambler's figures alone, for a quick look.
  bool commands = !(argc > 2 && std::string(argv[2]) == "--scramble-only");
  std::string text(kWriteTextSize, 't');
  std::string write_path = folder.Path("write.dat");
  if (commands) {
    std::vector<double> t = TimeTogether({
        [&] { CallCommand(write, write_path, text); },
        [&] { WriteFloor(write_path, text); },
    });
    seconds[kWriteName] = t[0];
    seconds[kWriteFloorName] = t[1];
  }
  std::string path = folder.Path("append.dat");
  for (size_t n : commands ? kAppendSizes : std::vector<size_t>()) {
    auto prepare = [&] { PrepareFile(path, n); };
    std::vector<double> t = TimeEach({
        [&] { CallCommand(append, path, "appended"); },
        [&] { AppendFloor(path, "appended"); },
        [&] { CallCommand(append, path, kPresentText); },
        [&] { PresentFloor(path); },
    }, prepare);
    seconds[AppendName(n)] = t[0];
    seconds[AppendFloorName(n)] = t[1];
    seconds[PresentName(n)] = t[2];
    seconds[PresentFloorName(n)] = t[3];
    printf("appended to %s\n", SizeName(n).c_str());
  }
  std::map<size_t, size_t> peak;
  for (size_t n : commands ? kAppendSizes : std::vector<size_t>()) {
    peak[n] = AppendPeakHeap(zivra::AppendScrambled, folder.Path("peak.dat"), n);
  }
  printf("\n");
  Report(Figures(build, seconds, peak), summary);
  FreeLibrary(dll);
  return 0;
}
