// A command stopped at any step, then any later command succeeding, failing
// or stopped at any step: the file holds what readers saw before that later
// command, or that command's own new content, and never a third content,
// such as the stopped command's copy put in place by a command that then
// failed.
#include <stdlib.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "port/fake_env.h"
#include "storage/scrambled_file.h"
#include "storage/scrambled_folder.h"
#include "storage/scrambled_list.h"

namespace zivra {
namespace {

typedef std::map<std::string, std::string> Files;  // name -> bytes

const char kMissing[] = "<missing>";
const char kTarget[] = "f.dat";

// How the platform carries out a replace, and how it fails.
struct Mode {
  const char* name;
  bool two_step;
  FakeEnv::ReplaceFault fault;
  int fail_rename_at;      // a rename the command makes fails
  bool FakeEnv::*failure;  // a step that fails, or null
  bool stops;              // also stopped after every step
};

const Mode kModes[] = {
    {"rename", false, FakeEnv::kReplaceWorks, 0, nullptr, true},
    {"two-step", true, FakeEnv::kReplaceWorks, 0, nullptr, true},
    {"replace keeps both", false, FakeEnv::kReplaceKeepsBoth, 0, nullptr, true},
    {"replace loses the target", false, FakeEnv::kReplaceLosesTarget, 0,
     nullptr, true},
    {"replace loses the target, no way back", false,
     FakeEnv::kReplaceLosesTarget, 2, nullptr, true},
    {"replace moves, yet fails", false, FakeEnv::kReplaceFailsAfterMove, 0,
     nullptr, true},
    {"copy not made", false, FakeEnv::kReplaceWorks, 0,
     &FakeEnv::fail_create_temp, false},
    {"short write", false, FakeEnv::kReplaceWorks, 0, &FakeEnv::short_write,
     false},
    {"flush fails", false, FakeEnv::kReplaceWorks, 0, &FakeEnv::fail_sync,
     false},
    {"close fails", false, FakeEnv::kReplaceWorks, 0, &FakeEnv::fail_close,
     false},
    {"replace fails", false, FakeEnv::kReplaceWorks, 0, &FakeEnv::fail_replace,
     false},
    {"lock times out", false, FakeEnv::kReplaceWorks, 0,
     &FakeEnv::lock_times_out, false},
};

// Only where the replace took the old file away and it cannot go back does
// a failed command leave its own content.
bool MayLeaveItsOwn(const Mode& mode) { return mode.fail_rename_at > 0; }

void Configure(const Mode& mode, int stop, FakeEnv* env) {
  env->two_step_replace = mode.two_step;
  env->replace_fault = mode.fault;
  env->fail_rename_at = mode.fail_rename_at;
  if (mode.failure != nullptr) env->*mode.failure = true;
  env->stop_after_steps = stop;
}

enum Command { kWrite, kAppend, kAdd, kRemoveEntry, kRemoveAll, kRead };
const char* const kCommandNames[] = {"write",  "append",     "add",
                                     "remove", "remove all", "read"};

class NestedStopTest : public ::testing::TestWithParam<Command> {
 protected:
  std::string Path() const { return folder_.Path(kTarget); }
  String Key() const { return String(Path().c_str()); }

  // What every reader takes for the content: the file in place, else its
  // complete copy, else its old copy.
  std::string View(const Files& files) const {
    for (const char* suffix : {"", ".zvrnew", ".zvrold"}) {
      auto it = files.find(std::string(kTarget) + suffix);
      if (it != files.end())
        return ScrambledFolder::Scrambled(Path(), it->second);
    }
    return kMissing;
  }

  // The content that command leaves where it succeeds on the view.
  std::string After(Command command, const std::string& view) const {
    std::string list = view == kMissing ? "" : view;
    switch (command) {
      case kWrite:
        return "Max";
      case kAppend:
      case kAdd:
        return list + " Extra";
      case kRemoveEntry: {
        if (view == kMissing) return kMissing;
        size_t at = list.find(" Studio");
        return at == std::string::npos ? view : list.erase(at, 7);
      }
      case kRemoveAll:
        return kMissing;
      case kRead:
        return view;
    }
    return view;
  }

  // Runs the command as a later one, or with first set as the one that is
  // stopped first; true when it reports success.
  bool Run(Command command, const std::string& view, std::string* read,
           bool first = false) {
    switch (command) {
      case kWrite: {
        std::string text = first ? "Pro Studio" : "Max";
        return WriteScrambledFile(Key(), Path().c_str(), &text[0],
                                  static_cast<int32_t>(text.size()));
      }
      case kAppend: {
        AppendOutcome outcome = AppendScrambledFile(
            Key(), Path().c_str(), String(first ? "Home" : "Extra"));
        return outcome == kAppended || outcome == kAlreadyPresent;
      }
      case kAdd:
        return AddScrambledEntry(Key(), Path().c_str(), String("Extra")) ==
               kListChanged;
      case kRemoveEntry:
      case kRemoveAll: {
        // The whole list is one run of entries.
        std::string text = command == kRemoveAll && view != kMissing
                               ? view.substr(view.find_first_not_of(' '))
                               : "Studio";
        ListOutcome outcome =
            RemoveScrambledEntry(Key(), Path().c_str(), String(text.c_str()));
        return outcome == kListChanged || outcome == kListUnchanged;
      }
      case kRead: {
        String plain;
        bool missing;
        bool ok = ReadScrambledFile(Key(), Path().c_str(), &plain, &missing);
        *read = ok ? std::string(plain.data, plain.length)
                   : (missing ? kMissing : "<unreadable>");
        return ok || missing;
      }
    }
    return false;
  }

  // Every state a first command leaves when stopped after any step, or
  // failing, in every mode: an append to a list, and a write where no file
  // is. A read in between, which settles a missing target's copies, gives
  // more.
  std::set<Files> FirstStates() {
    std::set<Files> states;
    for (bool append : {true, false}) {
      for (const Mode& mode : kModes) {
        for (int stop = mode.stops ? 1 : 0;; ++stop) {
          folder_.Empty();
          if (append) folder_.PutPlain(kTarget, "Pro Studio");
          int steps;
          {
            FakeEnv env;
            Configure(mode, stop, &env);
            std::string ignored;
            Run(append ? kAppend : kWrite, "", &ignored, true);
            steps = env.steps;
          }
          states.insert(folder_.Snapshot());
          {
            FakeEnv env;
            std::string ignored;
            Run(kRead, "", &ignored);
          }
          states.insert(folder_.Snapshot());
          if (stop == 0 || steps < stop) break;
        }
      }
    }
    return states;
  }

  ScrambledFolder folder_;
};

std::string Names(const Files& files) {
  std::string names;
  for (const auto& file : files)
    names += (names.empty() ? "" : " ") + file.first;
  return names.empty() ? "(none)" : names;
}

TEST_P(NestedStopTest, LaterCommandLeavesTheViewBeforeItOrItsOwn) {
  const Command command = GetParam();
  const std::set<Files> firsts = FirstStates();
  // What the later commands left, as counts: start state and outcome ->
  // before / own.
  std::map<std::string, int> table;
  int checked = 0;
  for (const Files& first : firsts) {
    const std::string before = View(first);
    const std::string own = After(command, before);
    for (const Mode& mode : kModes) {
      for (int stop = mode.stops ? 1 : 0;; ++stop) {
        folder_.Restore(first);
        bool ok;
        int steps;
        std::string read;
        {
          FakeEnv env;
          Configure(mode, stop, &env);
          ok = Run(command, before, &read);
          steps = env.steps;
        }
        bool stopped = stop > 0 && steps >= stop;
        const Files left = folder_.Snapshot();
        const std::string now = View(left);
        std::string where =
            std::string(kCommandNames[command]) + " over [" + Names(first) +
            "] holding \"" + before + "\", " + mode.name +
            (stopped ? ", stopped after step " + std::to_string(stop) : "");
        ++checked;
        if (stopped || (!ok && MayLeaveItsOwn(mode))) {
          EXPECT_TRUE(now == before || now == own)
              << where << ": holds \"" << now << "\"";
        } else if (ok) {
          EXPECT_EQ(now, own) << where;
          if (command == kRead) {
            EXPECT_EQ(read, before) << where;
          }
        } else {
          EXPECT_EQ(now, before) << where;
        }
        std::string outcome = stopped ? "stopped" : ok ? "succeeded" : "failed";
        table[Names(first) + " \"" + before + "\" | " + outcome + " -> " +
              (now == before ? "before" : "own")]++;

        // The real reader agrees with the view, and the next write finds
        // its way from what is left and leaves nothing but the file.
        FakeEnv env;
        std::string got;
        EXPECT_TRUE(Run(kRead, "", &got)) << where;
        EXPECT_EQ(got, now) << where;
        EXPECT_EQ(AddScrambledEntry(Key(), Path().c_str(), String("Final")),
                  kListChanged)
            << where;
        EXPECT_EQ(View(folder_.Snapshot()),
                  (now == kMissing ? "" : now) + " Final")
            << where;
        EXPECT_EQ(folder_.List(), std::vector<std::string>{kTarget}) << where;

        if (!stopped) break;
      }
    }
  }
  EXPECT_GE(firsts.size(), 7u) << "the first command's stops left few states";
  if (getenv("ZIVRA_NESTED_TABLE") != nullptr) {
    std::cout << kCommandNames[command] << ": " << firsts.size()
              << " first states, " << checked << " later runs\n";
    for (const auto& row : table) {
      std::cout << "  " << row.first << ": " << row.second << "\n";
    }
  }
}

std::string CommandName(const ::testing::TestParamInfo<Command>& info) {
  const char* const names[] = {"Write",       "Append",    "Add",
                               "RemoveEntry", "RemoveAll", "Read"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EachLaterCommand, NestedStopTest,
                         ::testing::Values(kWrite, kAppend, kAdd, kRemoveEntry,
                                           kRemoveAll, kRead),
                         CommandName);

}  // namespace
}  // namespace zivra
