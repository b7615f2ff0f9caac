// zivra-scramble's command line: reading argv by a command's table (options
// in both forms, --name value and --name=value, -- ending them), and the
// exact conversion of texts to the installer's
// bytes: to code page N under --codepage N, else to the machine's ANSI
// code page on Windows (whose command line is read as UTF-16), else as
// the bytes given.
#ifndef ZIVRA_TOOLS_ARGUMENTS_H_
#define ZIVRA_TOOLS_ARGUMENTS_H_

#include <stdint.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

namespace zivra {

const int kUsageError = 2;
const int kFailed = 1;
const int kInterrupted = 130;  // Ctrl-C, as a shell reports SIGINT

// What a path is, said after it, when the platform opens it as a device.
extern const char kNamesDevice[];

// The cause of the file code's last failure, as ": " and the system's own
// words ("Permission denied"), or "" when no file call failed.
std::string FileCause();

// The same for a call of the C library's that failed and set errno.
std::string ErrnoCause();

// Prints "zivra-scramble: message" (and the pointer to --help for a usage
// error) on stderr; returns code.
int Fail(int code, const std::string& message);

struct Arguments;

// One option of a command: --name, with a value named value (nullptr for
// a flag), and what it does, for the command's --help.
struct OptionSpec {
  const char* name;
  const char* value;
  const char* help;
};

// A command's table: it drives the parsing, the usage line and --help.
struct CommandSpec {
  const char* name;
  const char* operands;  // "FILE TEXT"
  const char* summary;
  std::vector<OptionSpec> options;
  int (*run)(const Arguments&);
};

struct Arguments {
  std::string command;
  bool help = false;  // CMD --help
  // Options by name without dashes: the value, or "" for a flag.
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;  // in UTF-8 on Windows
  int code_page = 0;                    // --codepage N, or 0
  // What texts are converted to: code_page, or the ANSI code page on
  // Windows; 0: the bytes given.
  int text_code_page = 0;

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  const std::string& Get(const std::string& name) const {
    return options.at(name);
  }
};

// Parses the command line by the command's table; returns 0, or the
// exit code of a usage error.
int ParseArguments(int argc, char** argv, const CommandSpec& spec,
                   Arguments* arguments);

// The installer's bytes of a text argument, reported under name: exact in
// the text code page, or exit 2. Returns 0 or the exit code.
int ToInstallerBytes(const Arguments& arguments, const char* name,
                     const std::string& text, std::string* bytes);

// The same, for a path text (at most 1023 bytes) and a TEXT (at most 4095
// bytes, without NUL); TEXT - reads standard input, less one final newline.
int PathTextBytes(const Arguments& arguments, const char* name,
                  const std::string& text, std::string* bytes);
int TextBytes(const Arguments& arguments, const char* name,
              const std::string& text, std::string* bytes);

// The path text that keys FILE: --key K's (a text of that key), --as's, or
// FILE's own, which must then have a form in the text code page. Returns
// 0 or the exit code. FILE itself is opened by its name as given (in
// UTF-8, port/process.h), whatever the path text.
int KeyText(const Arguments& arguments, const std::string& file,
            std::string* text);

// Parses a key: decimal or 0x hexadecimal, below 2^32.
bool ParseKey(const std::string& text, uint32_t* key);

// --key K's key. Returns 0 or the exit code, with a message.
int KeyOption(const Arguments& arguments, uint32_t* key);

// Parses a whole number from low to high.
bool ParseCount(const std::string& text, long low, long high, long* value);

}  // namespace zivra

#endif  // ZIVRA_TOOLS_ARGUMENTS_H_
