// Runs the writing commands as an installer would, on files in a fresh test
// folder, which puts and reads their plain contents.
#ifndef ZIVRA_PLUGIN_COMMAND_FIXTURE_H_
#define ZIVRA_PLUGIN_COMMAND_FIXTURE_H_

#include <string>
#include <vector>

#include "plugin/commands.h"
#include "plugin/stack_fixture.h"
#include "storage/scrambled_folder.h"

namespace zivra {

class CommandFixture : public StackFixture {
 protected:
  typedef CommandEntry* Command;

  // Calls command with args in script order, with the installer's error
  // flag clear; returns what it left. error_ tells whether it failed.
  std::vector<std::string> Run(Command command,
                               const std::vector<std::string>& args,
                               int string_size = kStringSize) {
    Push(args);
    return Call(command, string_size);
  }
  std::vector<std::string> Call(Command command,
                                int string_size = kStringSize) {
    flags_ = InstallerFlags{0, 0, 0};
    extra_parameters extra = {&flags_};
    command(nullptr, string_size, nullptr, &top_, &extra);
    error_ = flags_.error != 0;
    return Texts();
  }
  void Write(const std::string& path, const std::string& text) {
    EXPECT_TRUE(Run(WriteScrambled, {path, text}).empty());
  }
  void Append(const std::string& path, const std::string& text) {
    EXPECT_TRUE(Run(AppendScrambled, {path, text}).empty());
  }
  InstallerFlags flags_ = {0, 0, 0};
  bool error_ = false;

  // The path text of name inside the test folder.
  std::string PathOf(const std::string& name) { return folder_.Path(name); }

  ScrambledFolder folder_;
};

}  // namespace zivra

#endif  // ZIVRA_PLUGIN_COMMAND_FIXTURE_H_
