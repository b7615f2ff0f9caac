// Every exported command with each of its heap allocations failing in turn:
// no crash, no leak, every popped entry released once, the error flag set,
// and no file changed. A run in which nothing failed gives the ordinary
// result.
#include <map>
#include <string>
#include <vector>

#include "plugin/command_fixture.h"
#include "port/failing_allocations.h"

namespace zivra {
namespace {

// The folders on the path are made before the file is locked, so a failure
// may leave them: the snapshots hold the files only.
class OutOfMemoryTest : public CommandFixture {};

TEST_F(OutOfMemoryTest, EveryCommand) {
  struct Case {
    const char* what;
    const char* existing;  // plain content of d/f.dat, or null for no file
    Command command;
    std::vector<std::string> args;  // "@" stands for the file's path
    std::vector<std::string> left;  // what an unfailed run leaves
    const char* after;              // the plain content then, or null
  } cases[] = {
      {"write a new file", nullptr, WriteScrambled, {"@", "Pro"}, {}, "Pro"},
      {"write over a file",
       " Pro",
       WriteScrambled,
       {"@", "Studio"},
       {},
       "Studio"},
      {"append to a missing file",
       nullptr,
       AppendScrambled,
       {"@", "Pro"},
       {},
       " Pro"},
      {"append to a file",
       " Pro",
       AppendScrambled,
       {"@", "Studio"},
       {},
       " Pro Studio"},
      {"append a text present",
       " Pro Studio",
       AppendScrambled,
       {"@", "Pro"},
       {},
       " Pro Studio"},
      {"add to a missing file",
       nullptr,
       AddScrambled,
       {"@", "Pro"},
       {},
       " Pro"},
      {"add to a file",
       " Professional",
       AddScrambled,
       {"@", "Pro"},
       {},
       " Professional Pro"},
      {"add an entry present",
       " Pro Studio",
       AddScrambled,
       {"@", "Pro"},
       {},
       " Pro Studio"},
      {"remove an entry",
       " Pro Studio",
       RemoveScrambled,
       {"@", "Pro"},
       {},
       " Studio"},
      {"remove the last entry",
       " Pro",
       RemoveScrambled,
       {"@", "Pro"},
       {},
       nullptr},
      {"remove an absent entry",
       " Professional",
       RemoveScrambled,
       {"@", "Pro"},
       {},
       " Professional"},
      {"read", " Pro", ReadScrambled, {"@"}, {" Pro"}, " Pro"},
      {"query", nullptr, QueryEditions, {"zivra"}, {"ZivraPro"}, nullptr},
  };
  env_.AddSubkey("ZivraPro");
  const std::string path = PathOf("d/f.dat");
  for (const Case& c : cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a == "@" ? path : a);
    ForEachFailingAllocation(env_, [&](int k) {
      std::filesystem::remove_all(PathOf("d"));
      if (c.existing != nullptr) {
        folder_.PutPlain("d/f.dat", c.existing);
      }
      auto before = folder_.Snapshot();
      Push(args);
      env_.fail_malloc_at = k;
      std::vector<std::string> left = Call(c.command);
      bool failed = Disarm(env_);
      if (failed) {
        EXPECT_TRUE(error_) << c.what << ", allocation " << k;
        EXPECT_EQ(folder_.Snapshot(), before) << c.what << ", allocation " << k;
        // ReadScrambled and QueryEditions still push their one entry.
        EXPECT_EQ(left.size(), c.left.size()) << c.what << ", allocation " << k;
      } else {
        EXPECT_FALSE(error_) << c.what;
        EXPECT_EQ(left, c.left) << c.what;
        if (c.after != nullptr) {
          EXPECT_EQ(folder_.Plain("d/f.dat"), c.after) << c.what;
        }
      }
      Clear();
      EXPECT_EQ(env_.bad_global_frees, 0) << c.what;
      EXPECT_TRUE(env_.live_blocks.empty())
          << c.what << ": an entry not released";
    });
  }
}

// Without global memory for the answer's entry the script would pop
// another entry in its place: the command must fail.
TEST_F(OutOfMemoryTest, NoGlobalMemoryForTheAnswer) {
  folder_.PutPlain("f.dat", " Pro");
  env_.AddSubkey("ZivraPro");
  struct Case {
    const char* what;
    Command command;
    std::string arg;
  } cases[] = {
      {"read", ReadScrambled, PathOf("f.dat")},
      {"read a missing file", ReadScrambled, PathOf("missing.dat")},
      {"query", QueryEditions, "zivra"},
  };
  for (const Case& c : cases) {
    Push({c.arg, "below"});
    env_.fail_global_alloc = true;
    std::vector<std::string> left = Call(c.command);
    env_.fail_global_alloc = false;
    EXPECT_TRUE(error_) << c.what;
    EXPECT_EQ(left, std::vector<std::string>{"below"}) << c.what;
    Clear();
  }
}

}  // namespace
}  // namespace zivra
