// The exported commands driven as an installer drives them, over the
// stand-in platform: a stack of global memory entries, random string sizes
// (zero, negative, tiny, 8192), random argument counts and texts, and faults
// injected into the file steps, the file lock, the heap and global memory.
// Checked after every command: no leak, every popped entry released once
// and the entries below untouched, at most one entry pushed, every lock
// released, a failed command changes no file's bytes, and a command that
// succeeded did what it says.
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "port/cpu.h"
#include "fuzz/check.h"
#include "fuzz/keystream_reference.h"
#include "plugin/commands.h"
#include "plugin/stack.h"
#include "port/test_folder.h"
#include "scramble/scramble.h"

namespace zivra {
namespace {

#ifdef ZIVRA_UNICODE
typedef FakeEnv::WString Units;
#else
typedef std::string Units;
#endif

typedef CommandEntry* Command;

struct CommandInfo {
  Command run;
  int pops;
  bool pushes;
};

enum { kWrite, kAppend, kRead, kQuery, kAdd, kRemove, kDiagnose };
const CommandInfo kCommands[] = {
    {WriteScrambled, 2, false}, {AppendScrambled, 2, false},
    {ReadScrambled, 1, true},   {QueryEditions, 1, true},
    {AddScrambled, 2, false},   {RemoveScrambled, 2, false},
    {Diagnose, 2, true},
};

TestFolder* g_folder;

Units ToUnits(const std::string& bytes) {
  Units units;
  for (unsigned char c : bytes) units.push_back(static_cast<InstallerChar>(c));
  return units;
}

Units UnitsOf(const InstallerChar* text) {
  Units units;
  for (; *text != 0; ++text) units.push_back(*text);
  return units;
}

bool Ascii(const std::string& bytes) {
  for (unsigned char c : bytes) {
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

// The content's entries: its pieces between single spaces, empty ones
// included, so that joined with spaces they give it back.
std::vector<std::string> Entries(const std::string& content) {
  std::vector<std::string> entries(1);
  for (char c : content) {
    if (c == ' ') {
      entries.emplace_back();
    } else {
      entries.back().push_back(c);
    }
  }
  return entries;
}

// Every regular file below the test folder, with its bytes. Folders may be
// made by a failed command; a file's bytes may not change.
std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files;
  for (const std::string& name : g_folder->List()) {
    if (std::filesystem::is_regular_file(g_folder->Path(name))) {
      files[name] = g_folder->Read(name);
    }
  }
  return files;
}

void Empty() {
  for (auto& entry : std::filesystem::directory_iterator(g_folder->Path())) {
    std::filesystem::remove_all(entry.path());
  }
}

// The file of the main path, under its own key.
std::string Plain(const std::string& path_text, const std::string& name) {
  return reference::Scramble(path_text, g_folder->Read(name));
}

// A word put into a long content near a border of the append's search,
// which the texts then often name.
std::string g_planted;

std::string PickText(FuzzedDataProvider& in) {
  if (!g_planted.empty() && in.ConsumeBool()) return g_planted;
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
      return std::string(
          static_cast<size_t>(in.ConsumeIntegralInRange(4094, 4097)), 't');
    case 1:
      return in.ConsumeRandomLengthString(24);  // any bytes
    case 2:
      return "";
    default: {
      std::string text = in.ConsumeRandomLengthString(24);
      for (char& c : text)
        c = static_cast<char>(' ' + static_cast<unsigned char>(c) % 95);
      return text;
    }
  }
}

int PickStringSize(FuzzedDataProvider& in) {
  const int kSizes[] = {0, -1, -1024, 1, 2, 3, 8, 64, 1024, 8192};
  if (in.ConsumeBool()) return kSizes[in.ConsumeIntegralInRange(0, 9)];
  return in.ConsumeIntegralInRange(-8, 9000);
}

void InjectFaults(FuzzedDataProvider& in, FakeEnv& env) {
  uint16_t faults = in.ConsumeBool() ? in.ConsumeIntegral<uint16_t>() : 0;
  env.fail_open_read = faults & 1;
  env.short_read = faults & 2;
  env.fail_create_temp = faults & 4;
  env.short_write = faults & 8;
  env.fail_sync = faults & 16;
  env.fail_close = faults & 32;
  env.fail_replace = faults & 64;
  env.fail_global_alloc = faults & 128;
  env.lock_times_out = faults & 256;
  // A writing command makes some fifty allocations: the content and its
  // copies, and the folder walk's pieces, their copies as the array grows,
  // and the folder texts.
  MaybeFailAllocation(in, env, 64);
}

void ClearFaults(FakeEnv& env) {
  env.fail_open_read = env.short_read = env.fail_create_temp = false;
  env.short_write = env.fail_sync = env.fail_close = false;
  env.fail_replace = env.fail_global_alloc = env.lock_times_out = false;
}

void Run(FuzzedDataProvider& in, FakeEnv& env) {
  Empty();
  // The code of this processor's vector kind or of a narrower one.
  static const int best = BestVectorKind();
  g_bestVectorKind = in.ConsumeIntegralInRange<int>(kNoVector, best);
  // The main file: its path text in either spelling, both one key.
  const std::string name = "d/f.dat";
  const std::string spellings[] = {g_folder->Path(name),
                                   g_folder->Path("d\\f.dat")};
  const std::string& main_path = spellings[0];
  g_planted.clear();
  // A long content is slow to check: one input in 32.
  int choice = in.ConsumeIntegralInRange(0, 31);
  switch (choice == 31 ? 4 : choice % 4) {
    case 0:
      break;  // no file
    case 1:
      g_folder->Put(name, reference::Scramble(main_path, PickText(in)));
      break;
    case 2:
      g_folder->Put(name, in.ConsumeRandomLengthString(64));  // any bytes
      break;
    case 3:
      g_folder->Put(name + "/inside", "x");  // a folder of the file's name
      break;
    case 4: {  // a long content, a word near a border of the search, maybe a
               // NUL
      std::string plain(
          static_cast<size_t>(in.ConsumeIntegralInRange(20000, 300000)), 'x');
      const int32_t size = static_cast<int32_t>(plain.size());
      std::string word = in.ConsumeRandomLengthString(8);
      for (char& c : word)
        c = static_cast<char>('a' + static_cast<unsigned char>(c) % 26);
      // The joints of the search's stretches, as this input's vector kind
      // lays them out, the borders of its 4 KiB pieces, and the tail.
      StretchCursor layout(
          String(main_path.c_str()), size,
          word.empty() ? 1 : static_cast<int32_t>(word.size()));
      const int count = layout.stretches();
      const int32_t stretch = layout.stretch_bytes();
      int32_t border;
      switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
          border = stretch * in.ConsumeIntegralInRange(1, count);
          break;
        case 1:
          border = stretch * in.ConsumeIntegralInRange(0, count - 1) +
                   4096 * in.ConsumeIntegralInRange(
                              1, stretch / 4096 > 1 ? stretch / 4096 : 1);
          break;
        default:
          border = size;
      }
      int32_t at = border + in.ConsumeIntegralInRange(-12, 4);
      if (!word.empty() && at >= 0 && at + word.size() <= plain.size() &&
          in.ConsumeBool()) {
        plain.replace(static_cast<size_t>(at), word.size(), word);
      }
      if (in.ConsumeIntegralInRange(0, 3) == 0) {
        plain[in.ConsumeIntegralInRange<size_t>(0, plain.size() - 1)] = '\0';
      }
      g_planted = word;
      g_folder->Put(name, reference::Scramble(main_path, plain));
      break;
    }
  }
  if (in.ConsumeBool()) g_folder->Put("sub", "a file where a folder goes");
  for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) {
    env.AddSubkey(
        in.ConsumeRandomLengthString(12),
        in.ConsumeIntegralInRange(0, 9) == 0 ? kRegMoreData : kRegSuccess);
  }

  stack_t* top = nullptr;
  auto clear = [&env, &top]() {
    while (top != nullptr) {
      stack_t* next = top->next;
      env.GlobalFree(top);
      top = next;
    }
  };
  for (int step = in.ConsumeIntegralInRange(1, 4);
       step > 0 && in.remaining_bytes() > 0; --step) {
    int which = in.ConsumeIntegralInRange(0, 6);
    const CommandInfo& command = kCommands[which];
    int string_size = PickStringSize(in);
    int below = in.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < below; ++i) {
      stack_t* entry = static_cast<stack_t*>(
          env.NewEntry(ToUnits("below " + std::to_string(i))));
      entry->next = top;
      top = entry;
    }
    // The arguments, the first on top; sometimes fewer than the command takes.
    std::vector<std::string> args;
    int given = in.ConsumeIntegralInRange(0, 9) == 0
                    ? in.ConsumeIntegralInRange(0, command.pops)
                    : command.pops;
    for (int i = 0; i < given; ++i) {
      bool path_argument = i == 0 && which != kQuery;
      if (!path_argument) {
        args.push_back(PickText(in));
        continue;
      }
      switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
          args.push_back(g_folder->Path("sub/f.dat"));
          break;
        case 1:
          args.push_back(g_folder->Path("d/"));
          break;
        case 2:
          args.push_back(std::string(1100, 'p'));
          break;
        case 3:
          args.push_back("");
          break;
        default:
          args.push_back(spellings[in.ConsumeIntegralInRange(0, 1)]);
      }
    }
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      uint32_t capacity =
          string_size > 0 ? static_cast<uint32_t>(string_size) : 1;
      stack_t* entry =
          static_cast<stack_t*>(env.NewEntry(ToUnits(*it), capacity));
      entry->next = top;
      top = entry;
    }
    // What must stay, top first: a command takes its arguments' number of
    // entries, whatever they hold, and past the last entry nothing.
    std::vector<Units> entries_below;
    {
      stack_t* e = top;
      for (int i = 0; i < command.pops && e != nullptr; ++i) e = e->next;
      for (; e != nullptr; e = e->next)
        entries_below.push_back(UnitsOf(e->text));
    }

    const std::map<std::string, std::string> before = Files();
    const bool existed = before.count(name) > 0;
    const std::string plain_before = existed ? Plain(main_path, name) : "";
    bool pass_extra = in.ConsumeIntegralInRange(0, 7) != 0;
    InjectFaults(in, env);
    const int failures = env.malloc_failures;
    const size_t heap = env.live_heap_bytes;

    InstallerFlags flags = {0, 0, 0};
    extra_parameters extra = {&flags};
    command.run(nullptr, string_size, nullptr, &top,
                pass_extra ? &extra : nullptr);

    Struck(env, failures);
    ClearFaults(env);
    const bool failed = flags.error != 0;

    ZIVRA_CHECK(env.live_heap_bytes == heap);
    ZIVRA_CHECK(env.bad_global_frees == 0);
    // Every lock taken is released, once.
    ZIVRA_CHECK(env.locks_held == 0 && env.bad_unlocks == 0);
    // The entries below the arguments are untouched, and at most one new
    // entry stands above them.
    std::vector<Units> now;
    for (stack_t* e = top; e != nullptr; e = e->next)
      now.push_back(UnitsOf(e->text));
    ZIVRA_CHECK(env.live_blocks.size() == now.size());
    size_t pushed = now.size() - entries_below.size();
    ZIVRA_CHECK(now.size() >= entries_below.size());
    ZIVRA_CHECK(std::equal(entries_below.begin(), entries_below.end(),
                           now.begin() + static_cast<long>(pushed)));
    ZIVRA_CHECK(pushed <= (command.pushes ? 1u : 0u));
    if (failed) ZIVRA_CHECK(Files() == before);
    // Diagnose only looks, and answers always.
    if (which == kDiagnose) {
      ZIVRA_CHECK(Files() == before);
      ZIVRA_CHECK(pushed == 1 || failed || !pass_extra);
    }

    // A command that reported success did what it says, whatever faults
    // were injected: a fault that matters must turn into a failure.
    const std::string& path = args.empty() ? std::string() : args[0];
    bool main_file = path == spellings[0] || path == spellings[1];
    if (pass_extra && !failed && main_file && args.size() == 2 &&
        Ascii(args[1])) {
      if (which == kWrite) {
        ZIVRA_CHECK(Plain(main_path, name) == args[1]);
      } else if (which == kAdd || which == kRemove) {
        // A text with a space may span entries: only the others are
        // checked against the pieces.
        const std::string& text = args[1];
        bool spaced = text.find(' ') != std::string::npos;
        std::vector<std::string> entries = Entries(plain_before);
        if (!existed) entries.clear();
        std::vector<std::string> kept;
        for (const std::string& e : entries) {
          if (e != text) kept.push_back(e);
        }
        if (which == kAdd && !spaced) {
          std::string expected = plain_before;
          if (kept.size() == entries.size()) expected += " " + text;
          ZIVRA_CHECK(Plain(main_path, name) == expected);
        } else if (which == kRemove && !spaced && existed) {
          std::string expected;
          for (size_t i = 0; i < kept.size(); ++i) {
            expected += (i > 0 ? " " : "") + kept[i];
          }
          if (expected.find_first_not_of(' ') == std::string::npos &&
              kept.size() < entries.size()) {
            ZIVRA_CHECK(Files().count(name) == 0);
          } else {
            ZIVRA_CHECK(Plain(main_path, name) == expected);
          }
        }
      } else if (which == kAppend) {
        std::string searched = plain_before.substr(0, plain_before.find('\0'));
        bool present = !plain_before.empty() &&
                       searched.find(args[1]) != std::string::npos;
        ZIVRA_CHECK(Plain(main_path, name) ==
                    (present ? plain_before : plain_before + " " + args[1]));
      }
    }
    if (pass_extra && !failed && which == kRead && main_file) {
      ZIVRA_CHECK(pushed == 1);
      ZIVRA_CHECK(existed && Ascii(plain_before)
                      ? now[0] == ToUnits(plain_before)
                      : true);
    }
    // What a command leaves, a file's content among it, must not become the
    // next one's path: only the paths above and the entries below, which
    // are relative to the test folder, are ever popped as paths.
    clear();
  }
}

}  // namespace
}  // namespace zivra

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zivra::g_folder = new zivra::TestFolder();
  // A missing argument pops an entry below as the path: relative paths
  // land in the test folder. (Corpus folders must be given absolute.)
  ZIVRA_CHECK(chdir(zivra::g_folder->Path().c_str()) == 0);
  atexit([] {
    if (chdir("/") == 0) delete zivra::g_folder;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zivra::FuzzOneInput(data, size, zivra::Run);
  return 0;
}
