#include "tools/command_table.h"

#include <vector>

#include "tools/commands.h"

namespace zivra {
namespace {

const OptionSpec kAs = {
    "as", "PATHTEXT", "the path text the installer used, which keys the file"};
const OptionSpec kKey = {"key", "K",
                         "the key itself (decimal or 0x hex), for --as"};
const OptionSpec kCodePage = {
    "codepage", "N",
    "the installer machine's ANSI code page: texts are converted to it"};

const std::vector<CommandSpec>& Table() {
  static const std::vector<CommandSpec> kTable = {
      {"show",
       "FILE",
       "prints the plain content",
       {kAs,
        kKey,
        kCodePage,
        {"hex", nullptr, "prints the content's bytes in hex"},
        {"force", nullptr, "prints content that is no text too"}},
       Show},
      {"write",
       "FILE TEXT",
       "writes TEXT as WriteScrambled does",
       {kAs, kKey, kCodePage},
       Change},
      {"append",
       "FILE TEXT",
       "appends TEXT as AppendScrambled does",
       {kAs, kKey, kCodePage},
       Change},
      {"add",
       "FILE TEXT",
       "adds the entry TEXT as AddScrambled does",
       {kAs, kKey, kCodePage},
       Change},
      {"remove",
       "FILE TEXT",
       "removes the entries TEXT as RemoveScrambled does",
       {kAs, kKey, kCodePage},
       Change},
      {"key", "PATHTEXT", "prints the key of a path text", {kCodePage}, Key},
      {"recover",
       "FILE...",
       "finds the key of each file whose path text is unknown",
       {{"codepage", "N",
         "searches code page N only (ascii: printable ASCII only)"},
        {"starts-with", "TEXT",
         "a known start of the content (' ' for an appended list)"},
        {"template", "T",
         "a path text with {} for an unknown part, such as the profile name"},
        {"words", "FILE",
         "likely names for the template, one a line, ranked first"},
        {"top", "K", "how many candidates to print (10)"},
        {"threads", "N", "threads to scan with (one per core)"},
        {"format", "F", "text, tsv or json"},
        {"keys", "FIRST-LAST", "tries keys FIRST to LAST only (all 2^32)"},
        {"kernel", "NAME",
         "plain, sse2, avx2, avx512 or ifma (the widest here)"}},
       Recover},
      {"paths",
       "TEMPLATE",
       "lists the fillings of TEMPLATE that give key K, names first",
       {{"key", "K", "the key (decimal or 0x hex); needed"},
        kCodePage,
        {"max-length", "L", "the longest filling of --charset listed (8)"},
        {"charset", "C",
         "the characters of those fillings (a-z 0-9 space . - _)"},
        {"top", "K", "how many fillings to print (10)"},
        {"words", "FILE", "names to add to the shipped list, one a line"}},
       Paths},
  };
  return kTable;
}

std::string UsageLine(const CommandSpec& spec) {
  std::string line = std::string("zivra-scramble ") + spec.name;
  for (const OptionSpec& option : spec.options) {
    line += std::string(" [--") + option.name +
            (option.value != nullptr ? std::string(" ") + option.value : "") +
            "]";
  }
  return line + " " + spec.operands;
}

const char kNotes[] =
    "\n"
    "The key comes from the path text the installer used, not from where the\n"
    "file lies now: give that text with --as (a file copied off a Windows\n"
    "machine is read with --as 'C:\\Users\\...\\editions.dat'), or its key "
    "with\n"
    "--key K (decimal or 0x hex). Without either, FILE's own text is the key.\n"
    "TEXT - reads the text from standard input, less one final newline, as a\n"
    "shell's $(...) takes it: its bytes as they are, or UTF-8 under\n"
    "--codepage. Options take --name value or --name=value; -- ends them, so\n"
    "that a TEXT may begin with -. 'zivra-scramble CMD --help' tells more.\n"
    "\n"
    "The installer's texts are bytes in its machine's ANSI code page. With\n"
    "--codepage N (1252, 1251, 932, ...) path texts and TEXT are converted to\n"
    "code page N exactly, or refused; show prints the content converted from\n"
    "code page N to UTF-8 (--hex: its bytes). Without it, texts go to this\n"
    "machine's ANSI code page on Windows and as the bytes given elsewhere.\n"
    "show refuses (exit 1) content that is no text: a wrong path text, code\n"
    "page or a moved file; --force or --hex prints it anyway.\n"
    "\n"
    "recover tries every key on every core and prints the candidates best\n"
    "first: key, score, the start of the content, the code page it reads\n"
    "best in. Without --codepage it reads ASCII and every code page with a\n"
    "text model; --template adds what the filling of {} says, as a profile\n"
    "name. paths lists the fillings of TEMPLATE that give key K, listed names\n"
    "first.\n";

}  // namespace

const CommandSpec* FindCommand(const std::string& name) {
  for (const CommandSpec& spec : Table()) {
    if (name == spec.name) return &spec;
  }
  return nullptr;
}

std::string Usage() {
  std::string out;
  for (const CommandSpec& spec : Table()) {
    out += (out.empty() ? "usage: " : "       ") + UsageLine(spec) + "\n";
  }
  out += "       zivra-scramble --help | --version\n";
  return out + kNotes;
}

std::string CommandHelp(const CommandSpec& spec) {
  std::string out =
      "usage: " + UsageLine(spec) + "\n\n" + spec.summary + ".\n\n";
  std::vector<OptionSpec> all = spec.options;
  all.push_back({"help", nullptr, "this text"});
  for (const OptionSpec& option : all) {
    std::string left =
        std::string("  --") + option.name +
        (option.value != nullptr ? std::string(" ") + option.value : "");
    if (left.size() < 24) left.resize(24, ' ');
    out += left + " " + option.help + "\n";
  }
  return out;
}

}  // namespace zivra
