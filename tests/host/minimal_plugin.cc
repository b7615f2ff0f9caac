// A plug-in with one command that does nothing, built without any run-time
// library: the yardstick for what loading, calling and unloading a DLL
// costs the process by itself.
#include <windows.h>

extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}

extern "C" __declspec(dllexport) void Nothing(HWND, int, void*, void**, void*) {
}
