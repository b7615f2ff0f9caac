// Several installer-like processes (tests/host/worker.cc) on one file at
// once, and other programs holding the file open for a moment: the DLL's
// commands must behave as if they ran one after another, and wait out a
// short sharing violation.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/host/plugin_dll.h"

namespace {

using zivra_host::PluginDll;
using zivra_host::ProgramFolder;

// A fresh folder under the user's temporary folder, removed afterwards.
class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dll_.loaded()) << GetLastError();
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder_ = std::string(temp) + "zivra-contention-" +
              std::to_string(GetCurrentProcessId()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
  }
  void TearDown() override {
    for (const std::string& name : Names()) {
      DeleteFileA((folder_ + "\\" + name).c_str());
    }
    RemoveDirectoryA(folder_.c_str());
  }

  std::vector<std::string> Names() const {
    return zivra_host::FolderNames(folder_);
  }

  // The plain content through the DLL's own read, which takes the lock;
  // false while the file does not exist.
  bool Plain(const std::string& path, std::string* plain) {
    std::vector<std::string> left;
    bool ok = dll_.Call("ReadScrambled", {path}, &left, 65536);
    *plain = left.empty() ? "" : left[0];
    return ok;
  }

  PluginDll dll_;
  std::string folder_;
};

// Workers started together, released by one event.
class Workers {
 public:
  Workers() {
    name_ = "zivra-go-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount());
    go_ = CreateEventA(nullptr, TRUE, FALSE, name_.c_str());
  }
  ~Workers() {
    for (HANDLE p : processes_) {
      TerminateProcess(p, 99);
      CloseHandle(p);
    }
    CloseHandle(go_);
  }

  void Start(const std::string& mode, const std::string& file,
             const std::string& who, int count) {
    std::string line = "\"" + ProgramFolder() + "worker.exe\" " + mode + " \"" +
                       file + "\" " + who + " " + std::to_string(count) + " " +
                       name_;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &info))
        << GetLastError();
    CloseHandle(info.hThread);
    processes_.push_back(info.hProcess);
  }
  void Go() { SetEvent(go_); }

  // True once every worker has ended.
  bool Done() {
    return WaitForMultipleObjects(processes_.size(), processes_.data(), TRUE,
                                  0) != WAIT_TIMEOUT;
  }
  // The exit codes, once all have ended (at most a minute).
  std::vector<DWORD> ExitCodes() {
    WaitForMultipleObjects(processes_.size(), processes_.data(), TRUE, 60000);
    std::vector<DWORD> codes;
    for (HANDLE p : processes_) {
      DWORD code = 99;
      GetExitCodeProcess(p, &code);
      codes.push_back(code);
    }
    return codes;
  }

 private:
  std::string name_;
  HANDLE go_;
  std::vector<HANDLE> processes_;
};

std::vector<std::string> Split(const std::string& plain) {
  std::vector<std::string> pieces(1);
  for (char c : plain) {
    if (c == ' ') {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  return pieces;
}

// The texts of one run: WHO-NNN, each worker's numbered from 000 in order.
struct Commands {
  std::vector<std::string> appenders;
  int appends = 0;     // by each appender
  std::string writer;  // empty: no writes
  int writes = 0;
};

std::string Numbered(const std::string& who, int i) {
  char digits[8];
  snprintf(digits, sizeof digits, "%03d", i);
  return who + "-" + digits;
}

// Empty when plain is a state that some order of the run's commands gives:
// a head, which is empty (the file began with an append) or the text of a
// write, then texts after one space each, and of each appender a run of
// its texts in its own order without a gap, from its first when no write
// came before. With complete, every command has run: the head is the last
// write, and no appender's last text is missing.
std::string Invalid(const std::string& plain, const Commands& run,
                    bool complete) {
  std::vector<std::string> pieces = Split(plain);
  const std::string& head = pieces[0];
  bool written = !head.empty();
  if (written &&
      (run.writer.empty() || head.size() != run.writer.size() + 4 ||
       head.compare(0, run.writer.size() + 1, run.writer + "-") != 0)) {
    return "head '" + head + "' is no write";
  }
  std::map<std::string, std::vector<int>> seen;
  for (size_t i = 1; i < pieces.size(); ++i) {
    const std::string& text = pieces[i];
    size_t dash = text.find('-');
    std::string who = text.substr(0, dash);
    bool known = dash != std::string::npos && text.size() == dash + 4 &&
                 std::find(run.appenders.begin(), run.appenders.end(), who) !=
                     run.appenders.end();
    if (!known) return "stray text '" + text + "'";
    seen[who].push_back(std::stoi(text.substr(dash + 1)));
  }
  for (auto& [who, indices] : seen) {
    if (!written && indices[0] != 0) return who + " lost its first texts";
    for (size_t i = 1; i < indices.size(); ++i) {
      if (indices[i] != indices[i - 1] + 1) {
        return who + " has " + std::to_string(indices[i - 1]) + " then " +
               std::to_string(indices[i]);
      }
    }
  }
  if (!complete) return "";
  if (!run.writer.empty() && head != Numbered(run.writer, run.writes - 1)) {
    return "head '" + head + "' is not the last write";
  }
  for (const std::string& who : run.appenders) {
    auto it = seen.find(who);
    if (it == seen.end()) {
      if (!written) return who + " lost everything";
    } else if (it->second.back() != run.appends - 1) {
      return who + " lost its last texts";
    }
  }
  return "";
}

class Contention : public Folder {
 protected:
  void RunAndCheck(const Commands& run) {
    std::string path = folder_ + "\\shared.dat";
    Workers workers;
    for (const std::string& who : run.appenders) {
      workers.Start("append", path, who, run.appends);
    }
    if (!run.writer.empty())
      workers.Start("write", path, run.writer, run.writes);
    workers.Go();
    int states = 0;
    std::string plain;
    bool done = false;
    while (!done) {
      done = workers.Done();
      if (!Plain(path, &plain)) continue;  // not made yet
      ++states;
      std::string why = Invalid(plain, run, false);
      ASSERT_EQ(why, "") << "a state no order gives: " << plain;
    }
    for (DWORD code : workers.ExitCodes()) EXPECT_EQ(code, 0u);
    ASSERT_TRUE(Plain(path, &plain));
    EXPECT_EQ(Invalid(plain, run, true), "") << plain;
    EXPECT_GT(states, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"shared.dat"});
    RecordProperty("states_read", states);
  }
};

TEST_F(Contention, NoAppendIsLost) {
  Commands run;
  run.appenders = {"p01", "p02", "p03", "p04", "p05"};
  run.appends = 30;
  RunAndCheck(run);
}

TEST_F(Contention, AppendsWithWritesMixedIn) {
  Commands run;
  run.appenders = {"p01", "p02", "p03"};
  run.appends = 30;
  run.writer = "w00";
  run.writes = 15;
  RunAndCheck(run);
}

// Adds and removes from several processes at once: no entry may be lost,
// none removed twice or brought back. Churners keep their odd entries, the
// drainers none, so that the file goes whenever only drainers' entries were
// left.
TEST_F(Contention, AddsAndRemovesLoseNothing) {
  const std::vector<std::string> churners = {"c01", "c02", "c03"};
  const std::vector<std::string> drainers = {"d01", "d02"};
  const int count = 20;
  std::string path = folder_ + "\\list.dat";
  Workers workers;
  for (const std::string& who : churners)
    workers.Start("churn", path, who, count);
  for (const std::string& who : drainers)
    workers.Start("drain", path, who, count);
  workers.Go();
  // Every state: one space before each entry, each entry once, and only
  // the workers' texts.
  auto invalid = [&](const std::string& plain) -> std::string {
    std::vector<std::string> pieces = Split(plain);
    if (!pieces[0].empty()) return "no space before '" + pieces[0] + "'";
    std::map<std::string, int> seen;
    for (size_t i = 1; i < pieces.size(); ++i) {
      const std::string& text = pieces[i];
      std::string who = text.substr(0, text.find('-'));
      bool known = text.size() == 7 &&
                   (std::count(churners.begin(), churners.end(), who) +
                    std::count(drainers.begin(), drainers.end(), who)) == 1;
      if (!known) return "stray text '" + text + "'";
      if (++seen[text] > 1) return "'" + text + "' twice";
    }
    return "";
  };
  int states = 0;
  std::string plain;
  bool done = false;
  while (!done) {
    done = workers.Done();
    if (!Plain(path, &plain)) continue;  // not made yet, or gone
    ++states;
    ASSERT_EQ(invalid(plain), "") << plain;
  }
  for (DWORD code : workers.ExitCodes()) EXPECT_EQ(code, 0u);
  ASSERT_TRUE(Plain(path, &plain));
  EXPECT_EQ(invalid(plain), "") << plain;
  std::vector<std::string> entries = Split(plain), expected = {""};
  for (const std::string& who : churners) {
    for (int i = 1; i < count; i += 2) expected.push_back(Numbered(who, i));
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, expected) << plain;
  EXPECT_EQ(Names(), std::vector<std::string>{"list.dat"});
  RecordProperty("states_read", states);
}

// A thread holds path open without sharing from the moment it is started
// until hold_ms have passed, as a virus scanner does for a moment.
class Holder {
 public:
  Holder(const std::string& path, DWORD hold_ms)
      : path_(path), hold_ms_(hold_ms) {
    opened_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &Holder::Main, this, 0, nullptr);
    WaitForSingleObject(opened_, INFINITE);
  }
  ~Holder() {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(opened_);
  }
  bool held() const { return held_; }

 private:
  static DWORD WINAPI Main(void* self) {
    Holder* h = static_cast<Holder*>(self);
    HANDLE file = CreateFileA(h->path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    h->held_ = file != INVALID_HANDLE_VALUE;
    SetEvent(h->opened_);
    Sleep(h->hold_ms_);
    if (h->held_) CloseHandle(file);
    return 0;
  }
  std::string path_;
  DWORD hold_ms_;
  bool held_ = false;
  HANDLE opened_;
  HANDLE thread_;
};

class SharingViolation : public Folder {};

TEST_F(SharingViolation, FileHeldForAMomentIsStillChanged) {
  std::string path = folder_ + "\\scanned.dat";
  ASSERT_TRUE(dll_.Call("AppendScrambled", {path, "first"}));
  {
    Holder scanner(path, 200);
    ASSERT_TRUE(scanner.held());
    EXPECT_TRUE(dll_.Call("AppendScrambled", {path, "second"}));
  }
  std::string plain;
  ASSERT_TRUE(Plain(path, &plain));
  EXPECT_EQ(plain, " first second");
  {
    Holder scanner(path, 200);
    ASSERT_TRUE(scanner.held());
    EXPECT_TRUE(dll_.Call("WriteScrambled", {path, "written"}));
  }
  ASSERT_TRUE(Plain(path, &plain));
  EXPECT_EQ(plain, "written");
  EXPECT_EQ(Names(), std::vector<std::string>{"scanned.dat"});
}

}  // namespace
