// The library's entry routine. The process-wide objects are built by the
// run-time's start-up code before this is called; nothing is left to do.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
