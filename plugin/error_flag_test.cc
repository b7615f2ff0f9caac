// What each command tells the script through the installer's error flag:
// one row per situation, over the stand-in platform.
#include <algorithm>
#include <functional>

#include "plugin/command_fixture.h"

namespace zivra {
namespace {

class ErrorFlagTest : public CommandFixture {
 public:
  using CommandFixture::Command;
  using CommandFixture::folder_;
  using CommandFixture::PathOf;
};

// A file listing " one two".
void Listed(ErrorFlagTest* t, FakeEnv*) {
  t->folder_.PutPlain("f.dat", " one two");
}

struct Outcome {
  const char* situation;
  std::function<void(ErrorFlagTest*, FakeEnv*)> setup;
  ErrorFlagTest::Command command;
  // "@name" stands for name's path in the test folder, "%name" for the same
  // with every slash a backslash; a leading backslash puts the folder's path
  // before the argument.
  std::vector<std::string> args;
  bool error;
  std::vector<std::string> left;  // what the command leaves on the stack
  const char* after = nullptr;    // f.dat's plain content then, if given
};

TEST_F(ErrorFlagTest, EveryOutcome) {
  auto none = [](ErrorFlagTest*, FakeEnv*) {};
  auto listed = Listed;
  const std::string big(4096, 't');
  const Outcome outcomes[] = {
      {"write", none, WriteScrambled, {"@f.dat", "red"}, false, {}},
      {"write over a file",
       listed,
       WriteScrambled,
       {"@f.dat", "red"},
       false,
       {}},
      {"write an empty text", listed, WriteScrambled, {"@f.dat", ""}, true, {}},
      {"write with only a path", listed, WriteScrambled, {"@f.dat"}, true, {}},
      {"write a refused text",
       listed,
       WriteScrambled,
       {"@f.dat", big, "below"},
       true,
       {"below"}},
      {"write with a refused path",
       listed,
       WriteScrambled,
       {"@" + std::string(1100, 'p'), "red", "below"},
       true,
       {"below"}},
      {"write below a file of a folder's name",
       [](ErrorFlagTest* t, FakeEnv*) { t->folder_.Put("sub", "a file"); },
       WriteScrambled,
       {"@sub/f.dat", "red"},
       true,
       {}},
      {"write that falls short",
       [](ErrorFlagTest*, FakeEnv* e) { e->short_write = true; },
       WriteScrambled,
       {"@f.dat", "red"},
       true,
       {}},
      {"write whose replace fails",
       [](ErrorFlagTest*, FakeEnv* e) { e->fail_replace = true; },
       WriteScrambled,
       {"@f.dat", "red"},
       true,
       {}},
      {"append to a missing file",
       none,
       AppendScrambled,
       {"@f.dat", "one"},
       false,
       {}},
      {"append a new text",
       listed,
       AppendScrambled,
       {"@f.dat", "three"},
       false,
       {}},
      {"append a text already there",
       listed,
       AppendScrambled,
       {"@f.dat", "two"},
       false,
       {}},
      {"append to an unreadable file",
       [](ErrorFlagTest* t, FakeEnv* e) {
         Listed(t, e);
         e->fail_open_read = true;
       },
       AppendScrambled,
       {"@f.dat", "three"},
       true,
       {}},
      {"append whose write fails",
       [](ErrorFlagTest* t, FakeEnv* e) {
         Listed(t, e);
         e->fail_sync = true;
       },
       AppendScrambled,
       {"@f.dat", "three"},
       true,
       {}},
      {"append a refused text",
       listed,
       AppendScrambled,
       {"@f.dat", big, "below"},
       true,
       {"below"}},
      {"append by an equivalent path text",
       listed,
       AppendScrambled,
       {"%f.dat", "three"},
       false,
       {},
       " one two three"},
      {"append below a file of a folder's name",
       [](ErrorFlagTest* t, FakeEnv*) { t->folder_.Put("sub", "a file"); },
       AppendScrambled,
       {"@sub/f.dat", "red"},
       true,
       {}},
      {"add to a missing file",
       none,
       AddScrambled,
       {"@f.dat", "one"},
       false,
       {}},
      {"add a new entry", listed, AddScrambled, {"@f.dat", "on"}, false, {}},
      {"add an entry already there",
       listed,
       AddScrambled,
       {"@f.dat", "two"},
       false,
       {}},
      {"add an empty text", listed, AddScrambled, {"@f.dat", ""}, true, {}},
      {"add a text that ends in a space",
       listed,
       AddScrambled,
       {"@f.dat", "three "},
       true,
       {}},
      {"add a text that begins with a space",
       listed,
       AddScrambled,
       {"@f.dat", " three"},
       true,
       {}},
      {"add a refused text", listed, AddScrambled, {"@f.dat", big}, true, {}},
      {"add by an equivalent path text",
       listed,
       AddScrambled,
       {"%f.dat", "on"},
       false,
       {},
       " one two on"},
      {"add to an unreadable file",
       [](ErrorFlagTest* t, FakeEnv* e) {
         Listed(t, e);
         e->fail_open_read = true;
       },
       AddScrambled,
       {"@f.dat", "three"},
       true,
       {}},
      {"add whose write fails",
       [](ErrorFlagTest* t, FakeEnv* e) {
         Listed(t, e);
         e->fail_sync = true;
       },
       AddScrambled,
       {"@f.dat", "three"},
       true,
       {}},
      {"add below a file of a folder's name",
       [](ErrorFlagTest* t, FakeEnv*) { t->folder_.Put("sub", "a file"); },
       AddScrambled,
       {"@sub/f.dat", "red"},
       true,
       {}},
      {"remove an entry",
       listed,
       RemoveScrambled,
       {"@f.dat", "one"},
       false,
       {}},
      {"remove an absent entry",
       listed,
       RemoveScrambled,
       {"@f.dat", "on"},
       false,
       {}},
      {"remove from a missing file",
       none,
       RemoveScrambled,
       {"@f.dat", "one"},
       false,
       {}},
      {"remove from a missing folder",
       none,
       RemoveScrambled,
       {"@none/f.dat", "one"},
       false,
       {}},
      {"remove an empty text",
       listed,
       RemoveScrambled,
       {"@f.dat", ""},
       true,
       {}},
      {"remove a text that ends in a space",
       listed,
       RemoveScrambled,
       {"@f.dat", "one "},
       true,
       {}},
      {"remove a refused text",
       listed,
       RemoveScrambled,
       {"@f.dat", big, "below"},
       true,
       {"below"}},
      {"remove with a refused path",
       listed,
       RemoveScrambled,
       {std::string(1100, 'p'), "one", "below"},
       true,
       {"below"}},
      {"remove by an equivalent path text",
       listed,
       RemoveScrambled,
       {"%f.dat", "one", "below"},
       false,
       {"below"},
       " two"},
      {"remove with only a path",
       listed,
       RemoveScrambled,
       {"@f.dat"},
       true,
       {}},
      {"remove from an unreadable file",
       [](ErrorFlagTest* t, FakeEnv* e) {
         Listed(t, e);
         e->fail_open_read = true;
       },
       RemoveScrambled,
       {"@f.dat", "one"},
       true,
       {}},
      {"remove whose write fails",
       [](ErrorFlagTest* t, FakeEnv* e) {
         Listed(t, e);
         e->fail_replace = true;
       },
       RemoveScrambled,
       {"@f.dat", "one"},
       true,
       {}},
      {"read", listed, ReadScrambled, {"@f.dat"}, false, {" one two"}},
      {"read by an equivalent path text",
       listed,
       ReadScrambled,
       {"\\f.dat", "below"},
       false,
       {" one two", "below"}},
      {"read a missing file",
       none,
       ReadScrambled,
       {"@f.dat", "kept"},
       true,
       {"", "kept"}},
      {"read an unreadable file",
       [](ErrorFlagTest* t, FakeEnv* e) {
         Listed(t, e);
         e->fail_open_read = true;
       },
       ReadScrambled,
       {"@f.dat"},
       true,
       {""}},
      {"read a content holding a NUL",
       [](ErrorFlagTest* t, FakeEnv*) {
         t->folder_.PutPlain("f.dat", std::string("a\0b", 3));
       },
       ReadScrambled,
       {"@f.dat"},
       true,
       {""}},
      {"read with a refused path",
       listed,
       ReadScrambled,
       {std::string(1100, 'p')},
       true,
       {""}},
      {"query a match",
       [](ErrorFlagTest*, FakeEnv* e) { e->AddSubkey("ZivraPro"); },
       QueryEditions,
       {"zivra"},
       false,
       {"ZivraPro"}},
      {"query without a match",
       [](ErrorFlagTest*, FakeEnv* e) { e->AddSubkey("Other"); },
       QueryEditions,
       {"zivra"},
       false,
       {""}},
      {"query past a name too long",
       [](ErrorFlagTest*, FakeEnv* e) { e->AddSubkey("Zivra", kRegMoreData); },
       QueryEditions,
       {"zivra"},
       false,
       {""}},
      {"query with Software closed to us",
       [](ErrorFlagTest*, FakeEnv* e) { e->open_status = 5; },
       QueryEditions,
       {"zivra"},
       true,
       {""}},
      {"query whose walk fails",
       [](ErrorFlagTest*, FakeEnv* e) { e->AddSubkey("Other", 1018); },
       QueryEditions,
       {"zivra"},
       true,
       {""}},
      {"query a refused prefix",
       none,
       QueryEditions,
       {std::string(128, 'z')},
       true,
       {""}},
  };
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE(o.situation);
    folder_.Empty();
    // The platform as it is before any row scripts it.
    env_.short_write = env_.fail_replace = env_.fail_open_read = false;
    env_.fail_sync = false;
    env_.open_status = kRegSuccess;
    env_.subkeys.clear();
    o.setup(this, &env_);
    std::vector<std::string> args;
    for (const std::string& a : o.args) {
      std::string arg = a;
      if (a[0] == '@' || a[0] == '%') arg = PathOf(a.substr(1));
      if (a[0] == '%') std::replace(arg.begin(), arg.end(), '/', '\\');
      if (a[0] == '\\') arg = PathOf("") + a;
      args.push_back(arg);
    }
    const std::vector<std::string> before = folder_.List();
    const std::string content =
        folder_.Exists("f.dat") ? folder_.Read("f.dat") : "";
    EXPECT_EQ(Run(o.command, args, 8192), o.left);
    EXPECT_EQ(error_, o.error);
    EXPECT_EQ(env_.live_heap_bytes, 0u) << "every buffer released";
    if (o.after != nullptr) {
      EXPECT_EQ(folder_.Plain("f.dat"), o.after);
    }
    if (o.error) {
      EXPECT_EQ(folder_.List(), before) << "a failed command changes nothing";
      if (folder_.Exists("f.dat")) {
        EXPECT_EQ(folder_.Read("f.dat"), content);
      }
    }
    Clear();
  }
}

TEST_F(ErrorFlagTest, NeverClearedAndNotNeeded) {
  // A command that succeeds leaves a flag already set as it was.
  Push({PathOf("f.dat"), "red"});
  flags_ = InstallerFlags{0, 0, 1};
  extra_parameters extra = {&flags_};
  WriteScrambled(nullptr, kStringSize, nullptr, &top_, &extra);
  EXPECT_EQ(flags_.error, 1);
  // Without the installer's parameters a failure sets nothing and is safe.
  Push({PathOf("f.dat"), ""});
  WriteScrambled(nullptr, kStringSize, nullptr, &top_, nullptr);
  extra_parameters no_flags = {nullptr};
  Push({PathOf("f.dat"), ""});
  WriteScrambled(nullptr, kStringSize, nullptr, &top_, &no_flags);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(folder_.Plain("f.dat"), "red");
}

}  // namespace
}  // namespace zivra
