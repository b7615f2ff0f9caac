// worker: an installer-like process for the contention and crash tests. It
// loads the DLL beside it and calls its commands on files that other
// processes use at the same time.
//
//   worker append FILE WHO COUNT [EVENT]  AppendScrambled WHO-000, WHO-001...
//   worker write FILE WHO COUNT [EVENT]   WriteScrambled the same texts
//   worker churn FILE WHO COUNT [EVENT]   AddScrambled WHO-000, WHO-001...,
//                                         and RemoveScrambled each even one
//                                         once the odd one after it is in
//   worker drain FILE WHO COUNT [EVENT]   AddScrambled and RemoveScrambled
//                                         each text in turn
//   worker loop BIG SMALL RUN MARKER      until killed: appends rRUN-0000...
//                                         to BIG; writes wRUN-0000 and
//                                         appends aRUN-0001... to SMALL in
//                                         turn; makes MARKER after the first
//                                         round
//   worker prepare FILE BYTES             FILE holds BYTES bytes of plain
//                                         text, scrambled under its path
//
// EVENT names a manual-reset event to wait for before the first command, so
// that several workers start together. The exit code is 0 when every
// command succeeded, 1 when one failed, 2 on bad arguments.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "base/string.h"
#include "scramble/scramble.h"
#include "storage/system.h"
#include "tests/host/plugin_dll.h"

namespace {

std::string Numbered(const std::string& who, int i, int width) {
  char digits[16];
  snprintf(digits, sizeof digits, "%0*d", width, i);
  return who + "-" + digits;
}

void WaitForStart(int argc, char** argv, int at) {
  if (argc <= at) return;
  HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, argv[at]);
  if (go == nullptr) return;
  WaitForSingleObject(go, 60000);
  CloseHandle(go);
}

int Repeat(zivra_host::PluginDll& dll, const char* command, int argc,
           char** argv) {
  if (argc < 5) return 2;
  std::string file = argv[2], who = argv[3];
  int count = atoi(argv[4]);
  WaitForStart(argc, argv, 5);
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    if (!dll.Call(command, {file, Numbered(who, i, 3)})) ++failed;
  }
  if (failed > 0) fprintf(stderr, "worker: %d of %d failed\n", failed, count);
  return failed == 0 ? 0 : 1;
}

int Churn(zivra_host::PluginDll& dll, bool drain, int argc, char** argv) {
  if (argc < 5) return 2;
  std::string file = argv[2], who = argv[3];
  int count = atoi(argv[4]);
  WaitForStart(argc, argv, 5);
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    if (!dll.Call("AddScrambled", {file, Numbered(who, i, 3)})) ++failed;
    int gone = drain ? i : i % 2 == 1 ? i - 1 : -1;
    if (gone >= 0 &&
        !dll.Call("RemoveScrambled", {file, Numbered(who, gone, 3)})) {
      ++failed;
    }
  }
  if (failed > 0) fprintf(stderr, "worker: %d commands failed\n", failed);
  return failed == 0 ? 0 : 1;
}

int Loop(zivra_host::PluginDll& dll, int argc, char** argv) {
  if (argc != 6) return 2;
  std::string big = argv[2], small = argv[3], run = argv[4], marker = argv[5];
  for (int i = 0;; ++i) {
    bool ok = dll.Call("AppendScrambled", {big, Numbered("r" + run, i, 4)});
    if (i % 2 == 0) {
      ok = dll.Call("WriteScrambled", {small, Numbered("w" + run, i, 4)}) && ok;
    } else {
      ok =
          dll.Call("AppendScrambled", {small, Numbered("a" + run, i, 4)}) && ok;
    }
    if (!ok) {
      fprintf(stderr, "worker: round %d failed\n", i);
      return 1;
    }
    if (i == 1) {
      HANDLE made = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, 0, nullptr);
      CloseHandle(made);
    }
  }
}

// A large file is made with the module's own code: through the commands it
// would take thousands of appends.
int Prepare(int argc, char** argv) {
  if (argc != 4) return 2;
  const char* file = argv[2];
  int32_t size = atoi(argv[3]);
  std::string plain;
  while (plain.size() < size_t(size)) {
    plain += "base" + std::to_string(plain.size()) + ".";
  }
  plain.resize(size);
  zivra::Scramble(zivra::String(file), &plain[0], size);
  return zivra::System::Save(file, plain.data(), size) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string mode = argv[1];
  if (mode == "prepare") return Prepare(argc, argv);
  zivra_host::PluginDll dll;
  if (!dll.loaded()) {
    fprintf(stderr, "worker: cannot load the DLL: %lu\n", GetLastError());
    return 2;
  }
  if (mode == "append") return Repeat(dll, "AppendScrambled", argc, argv);
  if (mode == "write") return Repeat(dll, "WriteScrambled", argc, argv);
  if (mode == "churn") return Churn(dll, false, argc, argv);
  if (mode == "drain") return Churn(dll, true, argc, argv);
  if (mode == "loop") return Loop(dll, argc, argv);
  return 2;
}
