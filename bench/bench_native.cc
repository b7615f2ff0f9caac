// The native benchmarks: the scrambler with Google Benchmark, the commands
// that write in turns (bench/turns.h). Writes the figures to the file named
// by the first argument; the others go to Google Benchmark.
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench/report.h"
#include "bench/workloads.h"
#include "benchmark/benchmark.h"
#include "plugin/commands.h"

namespace zivra {
namespace bench {
namespace {

void Scramble(benchmark::State& state) {
  std::vector<char> bytes(state.range(0), 'x');
  for (auto _ : state) {
    ScrambleBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Keystream(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        KeystreamOnly(static_cast<int32_t>(state.range(0))));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Jump(benchmark::State& state) {
  uint64_t steps = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(JumpBy(steps));
}

void Memcpy(benchmark::State& state) {
  std::vector<char> from(state.range(0), 'x'), to(state.range(0));
  for (auto _ : state) {
    memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The fastest of a benchmark's repetitions: load on the shared machine only
// ever adds time, so a burst that falls on one repetition moves a median
// but rarely the fastest of five. The Windows benchmarks take the fastest
// of their rounds too, and like theirs, the repetitions of the two sides
// of a ratio take turns (see main).
double Fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

// Keeps the fastest of every benchmark's repetitions, in seconds per call.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate ||
          run.aggregate_name != "fastest") {
        continue;
      }
      seconds_[run.run_name.function_name] =
          run.GetAdjustedRealTime() /
          benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds_;
};

// Every benchmark's settings: real time, the fastest of five repetitions.
void Add(const std::string& name, void (*fn)(benchmark::State&), int64_t arg) {
  benchmark::RegisterBenchmark(name.c_str(), fn)
      ->Arg(arg)
      ->UseRealTime()
      ->MinTime(0.2)
      ->Repetitions(5)
      ->ComputeStatistics("fastest", Fastest)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
}

void Register() {
  auto sized = [](const std::string& base, void (*fn)(benchmark::State&),
                  const std::vector<size_t>& sizes) {
    for (size_t n : sizes)
      Add(base + "/" + SizeName(n), fn, static_cast<int64_t>(n));
  };
  sized("scramble", Scramble, kScrambleSizes);
  sized("keystream", Keystream, kScrambleSizes);
  sized("memcpy", Memcpy, kScrambleSizes);
  Add(kJump2GiBName, Jump, static_cast<int64_t>(kJumpTo2GiB));
  Add(kJumpFarName, Jump, static_cast<int64_t>(kJumpFar));
}

}  // namespace
}  // namespace bench
}  // namespace zivra

int main(int argc, char** argv) {
  using namespace zivra::bench;
  std::string summary = argc > 1 ? argv[1] : "native.txt";
  BenchFolder folder;
  Register();
  // Arguments after the summary's path go to Google Benchmark
  // (--benchmark_filter=scramble, say).
  // The repetitions of all benchmarks run in a shuffled order, so that
  // the two sides of a ratio meet the machine's load alike.
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> bench_argv = {argv[0], interleave};
  for (int i = 2; i < argc; ++i) bench_argv.push_back(argv[i]);
  int bench_argc = static_cast<int>(bench_argv.size());
  benchmark::Initialize(&bench_argc, bench_argv.data());
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::map<std::string, double> seconds = collector.seconds_;
  // The small commands, the appends and their floors flush to the disk, whose
  // pace drifts over seconds: timed in turns, as the Windows benchmarks time
  // them, each on a freshly prepared file.
  TimeSmallCommands(zivra::WriteScrambled, zivra::AddScrambled,
                    folder.Path("write.dat"), &seconds);
  TimeAppends(zivra::AppendScrambled, folder.Path("append.dat"), &seconds);
  std::map<size_t, size_t> peak = AppendPeaks(folder.Path("peak.dat"));
  printf("\n");
  Report(Figures("native_", seconds, peak), summary);
  return 0;
}
