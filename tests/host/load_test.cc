// The shipped DLL loaded, called and unloaded many times in one process, as
// an installer does under NSIS's default unloading: the process's committed
// memory may grow no more than it does for a plug-in that does nothing.
#include <windows.h>
#include <psapi.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/host/plugin_dll.h"

namespace {

using zivra_host::PluginDll;

const int kLoads = 10000;
// The commands on an existing file take longer: fewer loads, which still
// show a leak of ten bytes a call.
const int kFileLoads = 2000;
// What the DLL's loads may grow beyond the yardstick's: the counter counts
// whole pages, and some kernels keep it only roughly. A leak of two bytes
// a load goes past it.
const int64_t kSlack = 4 * 4096;

// The process's private bytes, the memory committed for it alone: its
// commit charge, which Windows reports as PrivateUsage too, where wine
// leaves that zero.
int64_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<int64_t>(counters.PagefileUsage);
}

struct Case {
  const char* command;
  std::vector<std::string> args;
  bool fails;     // sets the error flag
  size_t pushes;  // entries it leaves on the stack
  int loads;
};

// Loads dll, calls the case's command and unloads it, loads times over; the
// growth of private bytes across them. False in *ok when a load failed or a
// call did not do what the case says.
int64_t GrowthOver(int loads, const char* dll, const Case& c, bool* ok) {
  int64_t before = PrivateBytes();
  for (int i = 0; i < loads && *ok; ++i) {
    PluginDll plugin(dll);
    std::vector<std::string> left;
    bool clear = plugin.Call(c.command, c.args, &left, 1024);
    *ok = plugin.loaded() && clear != c.fails && left.size() == c.pushes;
  }
  return PrivateBytes() - before;
}

// The counter sees a leak of the size looked for: one that stayed zero, as
// PrivateUsage does under wine, would pass every DLL.
TEST(LoadUnload, CounterSeesALeak) {
  std::vector<void*> kept;
  kept.reserve(kLoads);
  int64_t before = PrivateBytes();
  for (int i = 0; i < kLoads; ++i) kept.push_back(malloc(64));
  int64_t grown = PrivateBytes() - before;
  for (void* block : kept) free(block);
  EXPECT_GE(grown, kLoads * 64 / 2);
}

TEST(LoadUnload, NoGrowthPerLoad) {
  // An installer has the system DLLs that the plug-in imports loaded
  // already; so has this program, or each load would map them anew.
  ASSERT_NE(LoadLibraryA("advapi32.dll"), nullptr);
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string folder =
      std::string(temp) + "zivra-load-" + std::to_string(GetCurrentProcessId());
  std::string missing = folder + "\\none.dat";
  std::string file = folder + "\\editions.dat";
  // A command that pushes a result, one whose file is missing, which
  // reaches the log, and each command on a file that is there.
  const Case cases[] = {
      {"QueryEditions", {"Zivra"}, false, 1, kLoads},
      {"ReadScrambled", {missing}, true, 1, kLoads},
      {"WriteScrambled", {file, "Pro Studio"}, false, 0, kFileLoads},
      {"AppendScrambled", {file, "Pro"}, false, 0, kFileLoads},  // present
      {"ReadScrambled", {file}, false, 1, kFileLoads},
  };
  // The yardstick gets a stack like theirs, which it leaves as it is.
  const Case nothing = {"Nothing", {"Zivra"}, false, 1, kLoads};
  bool ok = true;
  // The first loads settle the heaps that both kinds of load use.
  GrowthOver(200, "minimal_plugin.dll", nothing, &ok);
  for (const Case& c : cases) GrowthOver(200, "ZivraNsisPlugin.dll", c, &ok);
  int64_t minimal = GrowthOver(kLoads, "minimal_plugin.dll", nothing, &ok);
  EXPECT_TRUE(ok);
  printf("a plug-in that does nothing: private bytes grew %lld over %d loads\n",
         static_cast<long long>(minimal), kLoads);
  for (const Case& c : cases) {
    if (!ok) break;
    // The yardstick's growth over its loads bounds its growth over fewer.
    int64_t ours = GrowthOver(c.loads, "ZivraNsisPlugin.dll", c, &ok);
    EXPECT_TRUE(ok) << c.command << " " << c.args[0];
    printf("%s %s: private bytes grew %lld over %d loads\n", c.command,
           c.args[0].c_str(), static_cast<long long>(ours), c.loads);
    EXPECT_LE(ours, minimal + kSlack) << c.command << " " << c.args[0];
  }
  DeleteFileA(file.c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
