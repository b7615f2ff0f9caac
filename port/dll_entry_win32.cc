// The library's entry routine, which the loader calls in place of the
// run-time's start-up code: that code, which a plug-in of a few commands
// does not need, would take the DLL past its size limit. At attach it
// builds the process-wide objects (the environment, the default log
// channel); at detach it destroys them, which releases everything they
// took from the heap, so that a library loaded for every command leaves
// nothing behind. It always reports success.
#include "port/visible.h"

#include <windows.h>

// The linker's table of constructors: -1, the functions, then 0. They run
// from the last to the first, as the run-time's start-up runs them.
extern "C" void (*__CTOR_LIST__[])(void);

namespace {

// Destructors that the constructors register, run in reverse order at
// detach. The module registers a few; room for more costs nothing.
typedef void (*ExitFunction)(void);
ExitFunction g_exitFunctions[16];
int g_exitCount;

void RunConstructors() {
  int n = 0;
  while (__CTOR_LIST__[n + 1] != 0) ++n;
  for (int i = n; i >= 1; --i) __CTOR_LIST__[i]();
}

void RunExitFunctions() {
  while (g_exitCount > 0) g_exitFunctions[--g_exitCount]();
}

}  // namespace

// What the compiler calls to register the destructor of a process-wide
// object. A full table refuses, as the C library's atexit may.
extern "C" ZIVRA_VISIBLE int atexit(ExitFunction function) {
  if (g_exitCount == sizeof g_exitFunctions / sizeof g_exitFunctions[0]) {
    return -1;
  }
  g_exitFunctions[g_exitCount++] = function;
  return 0;
}

extern "C" ZIVRA_VISIBLE BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) RunConstructors();
  if (reason == DLL_PROCESS_DETACH) RunExitFunctions();
  return TRUE;
}
