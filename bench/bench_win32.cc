// The win32 benchmarks, run under wine. The commands are called through
// the shipped DLL's exports; the scrambler and the floors run from the same
// sources linked in. Writes the figures to the file named by the first
// argument; a second, --scramble-only, leaves out the commands.
#include <windows.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/report.h"
#include "bench/turns.h"
#include "bench/workloads.h"
#include "plugin/commands.h"

int main(int argc, char** argv) {
  using namespace zivra::bench;
  // The unicode x86 build's figures carry a name of their own.
  const std::string build = sizeof(void*) == 8                  ? "win64_"
                            : sizeof(zivra::InstallerChar) == 1 ? "win32_"
                                                                : "win32u_";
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
  Command add = reinterpret_cast<Command>(
      reinterpret_cast<void*>(GetProcAddress(dll, "AddScrambled")));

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
  if (commands)
    TimeSmallCommands(write, add, folder.Path("write.dat"), &seconds);
  std::map<size_t, size_t> peak;
  if (commands) {
    TimeAppends(append, folder.Path("append.dat"), &seconds);
    peak = AppendPeaks(folder.Path("peak.dat"));
  }
  printf("\n");
  Report(Figures(build, seconds, peak), summary);
  FreeLibrary(dll);
  return 0;
}
