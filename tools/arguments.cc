#include "tools/arguments.h"

#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <string.h>

#include "plugin/stack.h"
#include "port/env.h"
#include "port/process.h"
#include "storage/path_rules.h"
#include "storage/scoped_file_lock.h"
#include "tools/codepage.h"
#include "tools/file_reader.h"
#include "tools/path_fill.h"

namespace zivra {
namespace {

// What is wrong with the options of args (from the command's name on).
std::string Refusal(const std::vector<std::string>& args,
                    const CommandSpec& spec) {
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (arg.size() < 2 || arg[0] != '-') continue;
    if (arg[1] != '-') {
      return "unknown option " + arg.substr(0, 2) +
             " (a text that begins with - goes after --)";
    }
    size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    const OptionSpec* found = nullptr;
    for (const OptionSpec& option : spec.options) {
      if (name == std::string("--") + option.name) found = &option;
    }
    if (name == "--help") continue;
    if (found == nullptr) return "unknown option " + name;
    if (found->value == nullptr && equals != std::string::npos)
      return name + " takes no value";
    if (found->value != nullptr && equals == std::string::npos) {
      if (i + 1 == args.size())
        return name + " needs a value (" + found->value + ")";
      ++i;
    }
  }
  return "the options cannot be read";
}

// The code page texts are converted to, for a message.
std::string TextCodePage(const Arguments& arguments) {
  return arguments.code_page != 0
             ? "code page " + std::to_string(arguments.code_page)
             : "this machine's ANSI code page " +
                   std::to_string(arguments.text_code_page);
}

}  // namespace

const char kNamesDevice[] =
    "names a DOS device (CON, PRN, AUX, NUL, COM1-9, LPT1-9), which Windows "
    "opens in place of a file";

std::string FileCause() {
  FileError error = g_env->LastFileError();
  if (error.failure == kNoFailure) return "";
  if (error.failure == kFailLocked) {
    return ": another program held its lock for " +
           std::to_string(kFileLockWaitMs / 1000) + " seconds";
  }
  char words[512];
  if (SystemMessage(error.code, words, sizeof words))
    return std::string(": ") + words;
  // A system without words for the code (wine's, for some) still has its
  // number, and the module knows the kind of failure.
  const char* kind = error.failure == kFailNotFound ? "not found"
                     : error.failure == kFailDenied ? "access denied"
                     : error.failure == kFailInUse ? "in use by another program"
                     : error.failure == kFailReadOnly ? "read-only"
                     : error.failure == kFailDiskFull ? "the disk is full"
                                                      : "failed";
  return std::string(": ") + kind + " (system error " +
         std::to_string(error.code) + ")";
}

std::string ErrnoCause() {
  return errno != 0 ? std::string(": ") + strerror(errno) : "";
}

int Fail(int code, const std::string& message) {
  fprintf(stderr, "zivra-scramble: %s\n", message.c_str());
  if (code == kUsageError) fprintf(stderr, "try 'zivra-scramble --help'\n");
  return code;
}

int ParseArguments(int argc, char** argv, const CommandSpec& spec,
                   Arguments* arguments) {
  std::vector<std::string> args;
  // The Windows command line is UTF-16: its argv holds a lossy form.
  if (!Utf8Arguments(argc, argv, &args)) {
    return Fail(kUsageError, "cannot read the command line as UTF-8");
  }
  arguments->command = args[1];
  // getopt_long over the UTF-8 arguments from the command's name on: it
  // takes --name value, --name=value, -- and options among operands.
  std::vector<char*> view;
  for (size_t i = 1; i < args.size(); ++i) view.push_back(&args[i][0]);
  view.push_back(nullptr);
  std::vector<option> table;
  for (size_t i = 0; i < spec.options.size(); ++i) {
    table.push_back(
        {spec.options[i].name,
         spec.options[i].value != nullptr ? required_argument : no_argument,
         nullptr, static_cast<int>(256 + i)});
  }
  table.push_back({"help", no_argument, nullptr, 'h'});
  table.push_back({nullptr, 0, nullptr, 0});
  int count = static_cast<int>(view.size()) - 1;
  opterr = 0;
  optind = 1;
  for (;;) {
    int index = -1;
    int c = getopt_long(count, view.data(), ":", table.data(), &index);
    if (c == -1) break;
    if (c == 'h') {
      arguments->help = true;
      continue;
    }
    if (c >= 256) {
      const OptionSpec& option = spec.options[static_cast<size_t>(c - 256)];
      arguments->options[option.name] = option.value != nullptr ? optarg : "";
      continue;
    }
    // getopt's runtimes differ in what they leave in optind and optopt on
    // an error: the message comes from the arguments themselves.
    return Fail(kUsageError, Refusal(args, spec));
  }
  for (int i = optind; i < count; ++i)
    arguments->positional.push_back(view[static_cast<size_t>(i)]);
  if (arguments->Has("codepage")) {
    const std::string& n = arguments->Get("codepage");
    // recover's ASCII: a search of its own, not a code page of texts.
    if (n == "ascii" && arguments->command == "recover") {
      arguments->code_page = 0;
    } else if (!ParseAnsiCodePage(n, &arguments->code_page)) {
      return Fail(kUsageError, "--codepage: " + QuoteForMessage(n) +
                                   " is not a Windows ANSI code page (" +
                                   kAnsiCodePages + ")");
    }
    if (arguments->code_page != 0 && !CodePageAvailable(arguments->code_page)) {
      return Fail(kUsageError, "--codepage: code page " +
                                   std::to_string(arguments->code_page) +
                                   " is not available on this system");
    }
  }
  arguments->text_code_page =
      arguments->code_page != 0 ? arguments->code_page : ProgramCodePage();
  return 0;
}

int ToInstallerBytes(const Arguments& arguments, const char* name,
                     const std::string& text, std::string* bytes) {
  if (arguments.text_code_page == 0) {
    *bytes = text;
    return 0;
  }
  std::string where = TextCodePage(arguments);
  if (arguments.code_page == 0) where += " (--codepage N names another)";
  switch (Utf8ToCodePage(arguments.text_code_page, text, bytes)) {
    case kConverted:
      return 0;
    case kNotValid:
      return Fail(kUsageError, std::string(name) + ": " +
                                   QuoteForMessage(text) +
                                   " is not valid UTF-8");
    case kNoForm:
      break;
  }
  return Fail(kUsageError,
              std::string(name) + ": " + QuoteForMessage(text) +
                  " has no form in " + where +
                  FirstWithoutForm(arguments.text_code_page, text));
}

int PathTextBytes(const Arguments& arguments, const char* name,
                  const std::string& text, std::string* bytes) {
  if (int code = ToInstallerBytes(arguments, name, text, bytes)) return code;
  // The limit of the installer's argument buffer.
  if (bytes->size() >= static_cast<size_t>(kPathCapacity)) {
    return Fail(kUsageError,
                std::string(name) + ": a path text holds at most 1023 bytes");
  }
  return 0;
}

int TextBytes(const Arguments& arguments, const char* name,
              const std::string& text, std::string* bytes) {
  if (text == "-") {
    std::string input;
    errno = 0;
    if (!ReadAll(stdin, &input))
      return Fail(kFailed, "cannot read standard input" + ErrnoCause());
    // As a shell's command substitution takes it: less one final newline.
    if (!input.empty() && input.back() == '\n') {
      input.pop_back();
      if (!input.empty() && input.back() == '\r') input.pop_back();
    }
    // Standard input is bytes, not a command line: converted only from
    // the UTF-8 that --codepage N promises.
    if (arguments.code_page == 0) {
      *bytes = input;
    } else if (int code = ToInstallerBytes(arguments, name, input, bytes)) {
      return code;
    }
  } else if (int code = ToInstallerBytes(arguments, name, text, bytes)) {
    return code;
  }
  if (bytes->size() >= static_cast<size_t>(kTextCapacity)) {
    return Fail(kUsageError, std::string(name) + " holds at most 4095 bytes");
  }
  if (bytes->find('\0') != std::string::npos) {
    return Fail(kUsageError, std::string(name) + " holds a NUL byte");
  }
  return 0;
}

bool ParseKey(const std::string& text, uint32_t* key) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t value = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (size_t i = 2; i < text.size(); ++i) {
      char c = text[i];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<uint64_t>(digit);
    }
  } else {
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<uint64_t>(c - '0');
    }
  }
  if (value > 0xFFFFFFFFu) return false;
  *key = static_cast<uint32_t>(value);
  return true;
}

bool ParseCount(const std::string& text, long low, long high, long* value) {
  if (text.empty() || text.size() > 9) return false;
  long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return false;
  *value = n;
  return true;
}

int KeyOption(const Arguments& arguments, uint32_t* key) {
  if (ParseKey(arguments.Get("key"), key)) return 0;
  return Fail(kUsageError,
              "--key: " + QuoteForMessage(arguments.Get("key")) +
                  " is not a key (0 to 4294967295, or 0x and 8 hex digits)");
}

int KeyText(const Arguments& arguments, const std::string& file,
            std::string* text) {
  if (arguments.Has("key")) {
    if (arguments.Has("as"))
      return Fail(kUsageError, "--key and --as both name the key: give one");
    uint32_t key;
    if (int code = KeyOption(arguments, &key)) return code;
    *text = TextOfKey(key);
    return 0;
  }
  if (arguments.Has("as")) {
    if (int code = PathTextBytes(arguments, "--as", arguments.Get("as"), text))
      return code;
    // No installer's command takes such a path, on any target.
    if (NamesDevice(text->c_str())) {
      return Fail(kUsageError, "--as: " + QuoteForMessage(arguments.Get("as")) +
                                   " " + kNamesDevice);
    }
    return 0;
  }
  // FILE's own name: an installer can have used it only where the code
  // page spells it.
  if (arguments.text_code_page != 0 &&
      Utf8ToCodePage(arguments.text_code_page, file, text) == kNoForm) {
    return Fail(kUsageError,
                "FILE: " + QuoteForMessage(file) + " has no form in " +
                    TextCodePage(arguments) +
                    FirstWithoutForm(arguments.text_code_page, file) +
                    ", so no installer there wrote under that name: give the "
                    "path text it used with --as (or its key with --key)");
  }
  return PathTextBytes(arguments, "FILE", file, text);
}

}  // namespace zivra
