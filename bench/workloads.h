// The work the benchmarks time, shared by the native benchmark (Google
// Benchmark) and the win32 one (run under wine): the scrambler beside its
// serial limit and memcpy, the writing commands beside the floor of their
// I/O, and the heap an append holds.
#ifndef ZIVRA_BENCH_WORKLOADS_H_
#define ZIVRA_BENCH_WORKLOADS_H_

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <string>

#include "plugin/commands.h"

namespace zivra {
namespace bench {

typedef CommandEntry* Command;

extern const char kBenchPath[];  // the path text the scrambler benchmarks use

void ScrambleBytes(char* bytes, int32_t count);
// Draws as many outputs as Scramble does for count bytes and folds them
// into one value: the generator's serial limit, each step needing the last.
uint32_t KeystreamOnly(int32_t count);

// A jump of a fresh generator by steps outputs; returns its next output.
uint32_t JumpBy(uint64_t steps);
const uint64_t kJumpTo2GiB =
    (uint64_t{1} << 29) - 1;  // a 2 GiB file's last word
const uint64_t kJumpFar = (uint64_t{1} << 62) - 1;

// Calls a command as the installer does, with path and text on the stack.
void CallCommand(Command command, const std::string& path,
                 const std::string& text);

// Makes the file a scrambled collection of texts of plain size bytes whose
// last text, and only occurrence of it, is kPresentText.
void PrepareFile(const std::string& path, size_t size);
extern const char kPresentText[];

// The least an append of one text to the file must do, holding the file's
// lock: the status query,
// one open, one read and a close; one keystream pass over the content, at
// Scramble's speed; then the new content to a temporary file, flushed to
// the disk, put in the file's place.
void AppendFloor(const std::string& path, const std::string& text);
// The least an append of a text already there must do: the load and the
// one pass.
void PresentFloor(const std::string& path);
// The least a write must do: the lock, one keystream pass, then the same
// save.
void WriteFloor(const std::string& path, const std::string& text);

// The floors of bench/bare.h that the commands' budgets also meet, each
// of the system's own calls alone: a plain read of the file whole, one
// keystream pass over it when keystream is set, then the content with a
// space and text behind it saved bare.
void BareAppendFloor(const std::string& path, const std::string& text,
                     bool keystream);

// Seconds per call, timed in turns, of write on a file that exists, of its
// floor, of the bare save and of the guarantee save of its text; and of add
// of one new entry to a short list, prepared afresh before each call,
// beside a plain read and the bare save. Under their names in *seconds.
void TimeSmallCommands(Command write, Command add, const std::string& path,
                       std::map<std::string, double>* seconds);

// For every size of kAppendSizes, seconds per call of append (of a new text
// and of one already there), of their floors and of the bare floor, timed in
// turns on a file at path prepared afresh before each call, under their names
// in *seconds.
void TimeAppends(Command append, const std::string& path,
                 std::map<std::string, double>* seconds);

// Peak heap, in bytes, held by AppendScrambled on a file at path of each
// size of kAppendSizes, counted through the platform layer; by size.
std::map<size_t, size_t> AppendPeaks(const std::string& path);

// A folder for the benchmark's files, removed by the destructor.
class BenchFolder {
 public:
  BenchFolder();
  ~BenchFolder();
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

 private:
  std::string root_;
};

}  // namespace bench
}  // namespace zivra

#endif  // ZIVRA_BENCH_WORKLOADS_H_
