#include "bench/workloads.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <random>
#include <vector>

#include "base/string.h"
#include "bench/bare.h"
#include "bench/report.h"
#include "bench/turns.h"
#include "plugin/commands.h"
#include "port/env.h"
#include "port/fake_env.h"
#include "port/file_path.h"
#include "scramble/jump.h"
#include "scramble/mother_random.h"
#include "scramble/scramble.h"
#include "storage/copies.h"
#include "storage/scoped_file_lock.h"
#include "storage/system.h"

namespace zivra {
namespace bench {

const char kBenchPath[] = "C:\\Users\\Public\\Zivra\\editions.dat";

void ScrambleBytes(char* bytes, int32_t count) {
  static const String path(kBenchPath);
  Scramble(path, bytes, count);
}

uint32_t KeystreamOnly(int32_t count) {
  static const String path(kBenchPath);
  MotherRandom random(PathKey(path));
  uint32_t folded = 0;
  for (int32_t i = 0; i < count; i += 4) folded ^= random.Next();
  return folded;
}

uint32_t JumpBy(uint64_t steps) {
  MotherRandom random(5381);
  JumpAhead(&random, steps);
  return random.Next();
}

namespace {

// The benchmarks' texts are ASCII, which every installer width holds
// unit for unit.
stack_t* Entry(const std::string& text, stack_t* next) {
  stack_t* e =
      static_cast<stack_t*>(g_env->GlobalAllocZeroed(static_cast<uint32_t>(
          sizeof(stack_t) + (text.size() + 1) * sizeof(InstallerChar))));
  for (size_t i = 0; i <= text.size(); ++i) {
    e->text[i] =
        static_cast<InstallerChar>(static_cast<unsigned char>(text.c_str()[i]));
  }
  e->next = next;
  return e;
}

// A file's bytes loaded whole with the bare primitives, with room behind
// them, into a buffer of the heap that nothing fills first, as the
// commands' load leaves it: zeroing a fresh buffer before the read is a
// pass of its own, and under wine it even makes the read faster than one
// into untouched pages, so a floor with it is no floor.
class Loaded {
 public:
  Loaded(const char* text, size_t room) {
    FilePath path(text);
    int64_t status = 0;
    g_env->StatusOf(path, &status);
    size_t wanted = status > 0 ? static_cast<size_t>(status) : 0;
    data = static_cast<char*>(malloc(wanted + room + 1));
    File* file = g_env->OpenRead(path);
    if (data == nullptr || file == nullptr) return;
    size = g_env->Read(file, data, wanted);
    g_env->Close(file);
  }
  ~Loaded() { free(data); }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  char* data;
  size_t size = 0;
};

void SaveBare(const char* path, const char* bytes, size_t size) {
  FilePath target(path);
  Copies copies;
  if (!copies.Name(target)) return;
  g_env->Remove(copies.partial);
  File* file = g_env->CreateNew(copies.partial);
  if (file == nullptr) return;
  g_env->Write(file, bytes, size);
  g_env->Sync(file);
  g_env->Close(file);
  g_env->Replace(copies.partial, target, copies.old);
}

}  // namespace

void CallCommand(Command command, const std::string& path,
                 const std::string& text) {
  stack_t* top = Entry(path, Entry(text, nullptr));
  command(nullptr, 1024, nullptr, &top, nullptr);
}

const char kPresentText[] = "the-last-edition";

void PrepareFile(const std::string& path, size_t size) {
  std::string plain;
  plain.reserve(size);
  while (plain.size() < size)
    plain += " edition" + std::to_string(plain.size());
  plain.resize(size);
  std::string last = std::string(" ") + kPresentText;
  if (size >= last.size()) plain.replace(size - last.size(), last.size(), last);
  String key(path.c_str());
  Scramble(key, &plain[0], static_cast<int32_t>(plain.size()));
  System::Save(path.c_str(), plain.data(), static_cast<int32_t>(plain.size()));
}

// Every command on a file holds the file's system-wide lock: part of the
// least it must do.
class Locked {
 public:
  explicit Locked(const std::string& path)
      : path_(path.c_str()), lock_(g_env->LockFile(path_, kFileLockWaitMs)) {}
  ~Locked() {
    if (lock_ != nullptr) g_env->UnlockFile(lock_);
  }

 private:
  FilePath path_;
  FileLock* lock_;
};

void AppendFloor(const std::string& path, const std::string& text) {
  Locked locked(path);
  Loaded content(path.c_str(), 1 + text.size());
  String key(path.c_str());
  Scramble(key, content.data, static_cast<int32_t>(content.size));
  content.data[content.size] = ' ';
  memcpy(content.data + content.size + 1, text.data(), text.size());
  SaveBare(path.c_str(), content.data, content.size + 1 + text.size());
}

void PresentFloor(const std::string& path) {
  Locked locked(path);
  Loaded content(path.c_str(), 0);
  String key(path.c_str());
  Scramble(key, content.data, static_cast<int32_t>(content.size));
}

void WriteFloor(const std::string& path, const std::string& text) {
  Locked locked(path);
  KeystreamOnly(static_cast<int32_t>(text.size()));
  SaveBare(path.c_str(), text.data(), text.size());
}

void BareAppendFloor(const std::string& path, const std::string& text,
                     bool keystream) {
  BareRead content(path, 1 + text.size());
  if (content.data == nullptr) return;
  if (keystream) {
    String key(path.c_str());
    Scramble(key, content.data, static_cast<int32_t>(content.size));
  }
  content.data[content.size] = ' ';
  memcpy(content.data + content.size + 1, text.data(), text.size());
  BareSave(path, content.data, content.size + 1 + text.size());
}

void TimeSmallCommands(Command write, Command add, const std::string& path,
                       std::map<std::string, double>* seconds) {
  std::string text(kWriteTextSize, 't');
  CallCommand(write, path, text);  // the write replaces a file that exists
  std::vector<double> t = TimeTogether({
      [&] { CallCommand(write, path, text); },
      [&] { WriteFloor(path, text); },
      [&] { BareSave(path, text.data(), text.size()); },
      [&] { GuaranteeSave(path, text.data(), text.size()); },
  });
  (*seconds)[kWriteName] = t[0];
  (*seconds)[kWriteFloorName] = t[1];
  (*seconds)[kWriteBareName] = t[2];
  (*seconds)[kWriteGuaranteeName] = t[3];
  t = TimeEach({
                   [&] { CallCommand(add, path, "appended"); },
                   [&] { BareAppendFloor(path, "appended", false); },
               },
               [&] { PrepareFile(path, kShortListSize); });
  (*seconds)[kAddName] = t[0];
  (*seconds)[kAddBareName] = t[1];
}

void TimeAppends(Command append, const std::string& path,
                 std::map<std::string, double>* seconds) {
  for (size_t n : kAppendSizes) {
    std::vector<double> t =
        TimeEach({
                     [&] { CallCommand(append, path, "appended"); },
                     [&] { AppendFloor(path, "appended"); },
                     [&] { CallCommand(append, path, kPresentText); },
                     [&] { PresentFloor(path); },
                     [&] { BareAppendFloor(path, "appended", true); },
                 },
                 [&] { PrepareFile(path, n); });
    (*seconds)[AppendName(n)] = t[0];
    (*seconds)[AppendFloorName(n)] = t[1];
    (*seconds)[PresentName(n)] = t[2];
    (*seconds)[PresentFloorName(n)] = t[3];
    (*seconds)[AppendBareName(n)] = t[4];
    printf("appended to %s\n", SizeName(n).c_str());
  }
}

std::map<size_t, size_t> AppendPeaks(const std::string& path) {
  std::map<size_t, size_t> peak;
  for (size_t n : kAppendSizes) {
    PrepareFile(path, n);
    FakeEnv counting;  // forwards to the platform, counting the heap
    CallCommand(AppendScrambled, path, "measured");
    peak[n] = counting.peak_heap_bytes;
  }
  return peak;
}

BenchFolder::BenchFolder() {
  std::random_device seed;
  root_ = (std::filesystem::temp_directory_path() /
           ("zivra-bench-" + std::to_string(seed())))
              .generic_string();
  std::filesystem::create_directories(root_);
}

BenchFolder::~BenchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace bench
}  // namespace zivra
