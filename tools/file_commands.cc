// The commands on one file by its key: show, write, append, add, remove,
// and key, which prints the key of a path text.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/string.h"
#include "port/env.h"
#include "port/file_path.h"
#include "port/process.h"
#include "scramble/scramble.h"
#include "storage/copies.h"
#include "storage/path_rules.h"
#include "storage/scrambled_file.h"
#include "storage/scrambled_list.h"
#include "storage/text_rules.h"
#include "tools/arguments.h"
#include "tools/codepage.h"
#include "tools/commands.h"
#include "tools/text_model.h"

namespace zivra {
namespace {

bool IsFolder(const std::string& path) {
  return g_env->StatusOf(FilePath(path.c_str()), nullptr) == kFolder;
}

// The code page whose rule a content and a TEXT meet: the one texts are
// converted to, or none, where texts pass as the bytes given.
int RuleCodePage(const Arguments& arguments) {
  return arguments.text_code_page != 0 ? arguments.text_code_page : kNoCodePage;
}

// Why bytes are no text, for a message; "" when they are.
std::string NoTextReason(const Arguments& arguments, const char* bytes,
                         int32_t count) {
  int32_t at;
  switch (CheckText(RuleCodePage(arguments), bytes, count, &at)) {
    case kIsText:
      return "";
    case kControlByte:
      return "a control byte at byte " + std::to_string(at);
    case kEndsInsideCharacter:
      return "it ends inside a two-byte character";
    default:
      return "bytes that make no character at byte " + std::to_string(at);
  }
}

// What no command opens: a folder, or a device name where the platform
// reads those. Returns 0 or the exit code. FILE is opened by its name as
// given, in UTF-8 on Windows too (port/process.h).
int Refused(const std::string& file) {
  if (IsFolder(file)) return Fail(kFailed, file + ": is a folder");
  if (RefusedAsDevice(file.c_str()))
    return Fail(kFailed, file + ": " + kNamesDevice);
  return 0;
}

// The message of an operation that left FILE as it was.
int Unchanged(const std::string& file, const std::string& what) {
  return Fail(kFailed, file + ": " + what + FileCause() + "; it is unchanged");
}

const char kNotTextUnderKey[] =
    ": its content is no text under this path text (most likely the file of "
    "another "
    "spelling of the path); it is unchanged";

// The outcome of add or remove, as a message and an exit code.
int ListResult(const Arguments& arguments, const std::string& file,
               ListOutcome outcome) {
  switch (outcome) {
    case kListChanged:
      return 0;
    case kListUnchanged:
      printf("%s: %s unchanged\n",
             arguments.command == "add" ? "already an entry" : "no such entry",
             file.c_str());
      return 0;
    case kListRefused:
      return Fail(kUsageError,
                  arguments.command == "add"
                      ? "TEXT is empty or holds a space, tab, CR or LF: the "
                        "entries of a list are separated by spaces"
                      : "TEXT is empty, begins or ends with a space, or holds "
                        "a tab, CR or LF");
    case kListNotText:
      return Fail(kFailed, file + kNotTextUnderKey);
    case kListUnreadable:
      return Unchanged(file, "cannot be read");
    case kListBusy:
      return Unchanged(file, "busy");
    case kListNoMemory:
      return Fail(kFailed, file + ": not enough memory; it is unchanged");
    case kListWriteFailed:
      break;
  }
  return Unchanged(file, "cannot be written");
}

}  // namespace

int Show(const Arguments& arguments) {
  if (arguments.positional.size() != 1)
    return Fail(kUsageError, "show takes one FILE");
  const std::string& file = arguments.positional[0];
  std::string key_text;
  if (int code = KeyText(arguments, file, &key_text)) return code;
  if (int code = Refused(file)) return code;
  String plain;
  bool missing;
  String key(key_text.c_str());
  if (!ReadScrambledFile(key, file.c_str(), &plain, &missing)) {
    return Fail(kFailed, file + (missing ? ": no such file"
                                         : ": cannot be read" + FileCause()));
  }
  bool hex = arguments.Has("hex");
  std::string reason = NoTextReason(arguments, plain.data, plain.length);
  if (!hex && !arguments.Has("force") && !reason.empty()) {
    return Fail(
        kFailed,
        file + ": the content does not decode to text" +
            (arguments.code_page != 0
                 ? " in code page " + std::to_string(arguments.code_page)
                 : "") +
            ": " + reason +
            ". Likely the path text is spelt otherwise than the installer's, "
            "is "
            "in another code page (--codepage N), or the file was written "
            "elsewhere and moved; 'zivra-scramble recover' finds its key, "
            "--force or --hex prints it anyway");
  }
  std::string out;
  if (hex) {
    char two[3];
    for (int32_t i = 0; i < plain.length; ++i) {
      snprintf(two, sizeof two, "%02x",
               static_cast<unsigned char>(plain.data[i]));
      out += two;
    }
    out += "\n";
  } else if (arguments.code_page != 0) {
    // UTF-8 throughout, --force's bytes that make no character as \xNN.
    out = PrintableUtf8(
        arguments.code_page,
        std::string(plain.data, static_cast<size_t>(plain.length)));
  } else {
    out.assign(plain.data, static_cast<size_t>(plain.length));
  }
  // A terminal's prompt would follow the content on its last line.
  if (!out.empty() && out.back() != '\n' && StandardOutputIsTerminal())
    out += "\n";
  fwrite(out.data(), 1, out.size(), stdout);
  return fflush(stdout) == 0 ? 0 : Fail(kFailed, "cannot write the output");
}

int Change(const Arguments& arguments) {
  if (arguments.positional.size() != 2)
    return Fail(kUsageError, arguments.command + " takes FILE and TEXT");
  const std::string& file = arguments.positional[0];
  std::string key_text, text;
  if (int code = KeyText(arguments, file, &key_text)) return code;
  if (int code = TextBytes(arguments, "TEXT", arguments.positional[1], &text))
    return code;
  if (file.size() >= 1024)
    return Fail(kUsageError, "FILE: a path holds at most 1023 bytes");
  if (int code = Refused(file)) return code;
  String key(key_text.c_str());
  std::string no_text =
      NoTextReason(arguments, text.data(), static_cast<int32_t>(text.size()));
  if (!no_text.empty()) return Fail(kUsageError, "TEXT is no text: " + no_text);
  // A name that Windows opens as another file would key a second list of
  // that file; one that is there already is changed under the content rule.
  // FILE's own name is the platform's: on Linux a name of its own.
  if (arguments.command != "remove" &&
      (arguments.Has("as") ? NamesAnotherFile(key_text.c_str())
                           : RefusedAsAnotherFile(key_text.c_str())) &&
      g_env->StatusOf(FilePath(file.c_str()), nullptr) == kMissing) {
    return Fail(
        kUsageError,
        (arguments.Has("as") ? "--as: " : "FILE: ") +
            QuoteForMessage(arguments.Has("as") ? arguments.Get("as") : file) +
            " ends in a dot or a space or holds a colon: Windows opens "
            "another file for it; nothing written");
  }
  if (arguments.command != "remove" && !CopiesFit(file.c_str())) {
    return Fail(
        kFailed,
        file +
            ": its name is too long for the copies a write makes beside "
            "it; nothing written");
  }
  const int code_page = RuleCodePage(arguments);
  if (arguments.command == "write") {
    if (text.empty()) return Fail(kFailed, "TEXT is empty: nothing written");
    if (!WriteScrambledFile(key, file.c_str(), &text[0],
                            static_cast<int32_t>(text.size()), code_page)) {
      return Unchanged(file, "cannot be written");
    }
    return 0;
  }
  // AddScrambled's and RemoveScrambled's: whole entries; none left, no file.
  if (arguments.command == "add") {
    return ListResult(
        arguments, file,
        AddScrambledEntry(key, file.c_str(), String(text.c_str()), code_page));
  }
  if (arguments.command == "remove") {
    return ListResult(arguments, file,
                      RemoveScrambledEntry(key, file.c_str(),
                                           String(text.c_str()), code_page));
  }
  switch (
      AppendScrambledFile(key, file.c_str(), String(text.c_str()), code_page)) {
    case kAppended:
      return 0;
    case kAlreadyPresent:
      printf("already present: %s unchanged\n", file.c_str());
      return 0;
    case kUnreadable:
      return Unchanged(file, "cannot be read");
    case kBusy:
      return Unchanged(file, "busy");
    case kNoMemory:
      return Fail(kFailed, file + ": not enough memory; it is unchanged");
    case kNotText:
      return Fail(kFailed, file + kNotTextUnderKey);
    case kRefused:
    case kWriteFailed:
      break;
  }
  return Unchanged(file, "cannot be written");
}

int Key(const Arguments& arguments) {
  if (arguments.positional.size() != 1) {
    return Fail(kUsageError, "key takes one PATHTEXT");
  }
  std::string text;
  if (int code =
          PathTextBytes(arguments, "PATHTEXT", arguments.positional[0], &text))
    return code;
  String path_text(text.c_str());
  // An invalid text would give the key of the empty text.
  if (!path_text.Valid()) return Fail(kFailed, "not enough memory");
  uint32_t key = PathKey(path_text);
  printf("%lu 0x%08lX\n", static_cast<unsigned long>(key),
         static_cast<unsigned long>(key));
  return 0;
}

}  // namespace zivra
