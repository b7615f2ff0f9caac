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

// Seconds per call: the fastest of three rounds, each of at least 0.2 s.
// setup runs before every call and is not timed.
double Time(const std::function<void()>& call,
            const std::function<void()>& setup = nullptr) {
  typedef std::chrono::steady_clock Clock;
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    double spent = 0;
    long calls = 0;
    while (spent < 0.2 || calls < 2) {
      if (setup) setup();
      Clock::time_point start = Clock::now();
      call();
      spent += std::chrono::duration<double>(Clock::now() - start).count();
      ++calls;
    }
    if (spent / calls < best) best = spent / calls;
  }
  return best;
}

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
    seconds[ScrambleName(n)] =
        Time([&] { ScrambleBytes(bytes.data(), static_cast<int32_t>(n)); });
    seconds[KeystreamName(n)] =
        Time([&] { sink = sink ^ KeystreamOnly(static_cast<int32_t>(n)); });
    seconds[MemcpyName(n)] = Time([&] {
      memcpy(copy.data(), bytes.data(), n);
      sink = sink ^ static_cast<uint32_t>(copy[n / 2]);
    });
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
    seconds[kWriteName] = Time([&] { CallCommand(write, write_path, text); });
    seconds[kWriteFloorName] = Time([&] { WriteFloor(write_path, text); });
  }
  std::string path = folder.Path("append.dat");
  for (size_t n : commands ? kAppendSizes : std::vector<size_t>()) {
    auto prepare = [&] { PrepareFile(path, n); };
    seconds[AppendName(n)] =
        Time([&] { CallCommand(append, path, "appended"); }, prepare);
    seconds[AppendFloorName(n)] =
        Time([&] { AppendFloor(path, "appended"); }, prepare);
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
