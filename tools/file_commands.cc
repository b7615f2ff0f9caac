// The commands on one file by its key: show, write, append, remove, and
// key, which prints the key of a path text.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/string.h"
#include "port/env.h"
#include "scramble/scramble.h"
#include "storage/scrambled_file.h"
#include "storage/scrambled_list.h"
#include "tools/arguments.h"
#include "tools/codepage.h"
#include "tools/commands.h"
#include "tools/text_model.h"

namespace zivra {
namespace {

bool IsFolder(const std::string& path) {
  return g_env->Kind(path.c_str(), nullptr) == kFolder;
}

// Whether the plain content can be text: no control bytes but tab, LF and
// CR, and under a code page no byte sequence invalid there.
bool LooksLikeText(const Arguments& arguments, const String& plain) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(plain.data);
  Characters characters;
  std::vector<uint32_t> decoded;
  if (!characters.Load(arguments.code_page)) return false;
  return characters.Decode(bytes, static_cast<size_t>(plain.length), false, &decoded);
}

}  // namespace

int Show(const Arguments& arguments) {
  if (arguments.positional.size() != 1) return Fail(kUsageError, "show takes one FILE");
  const std::string& file = arguments.positional[0];
  std::string key_text, name;
  if (int code = KeyText(arguments, file, &key_text)) return code;
  if (int code = FileName(file, &name)) return code;
  if (IsFolder(name)) return Fail(kFailed, file + ": is a folder");
  String plain;
  bool missing;
  String key(key_text.c_str());
  if (!ReadScrambledFile(key, name.c_str(), &plain, &missing)) {
    return Fail(kFailed, file + (missing ? ": no such file" : ": cannot be read"));
  }
  bool hex = arguments.Has("hex");
  if (!hex && !arguments.Has("force") && !LooksLikeText(arguments, plain)) {
    return Fail(kFailed, file + ": the content does not decode to text" +
                             (arguments.code_page != 0 ? " in code page " + std::to_string(arguments.code_page) : "") +
                             ". Likely the path text is spelt otherwise than the installer's, is "
                             "in another code page (--codepage N), or the file was written "
                             "elsewhere and moved; 'zivra-scramble recover' finds its key, "
                             "--force or --hex prints it anyway");
  }
  std::string out;
  if (hex) {
    char two[3];
    for (int32_t i = 0; i < plain.length; ++i) {
      snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(plain.data[i]));
      out += two;
    }
    out += "\n";
  } else if (arguments.code_page != 0) {
    std::string bytes(plain.data, static_cast<size_t>(plain.length));
    if (CodePageToUtf8(arguments.code_page, bytes, &out) != kConverted) {
      // --force: what converts cannot be all of it; the bytes as they are.
      out = bytes;
    }
  } else {
    out.assign(plain.data, static_cast<size_t>(plain.length));
  }
  // A terminal's prompt would follow the content on its last line.
  if (!out.empty() && out.back() != '\n' && StandardOutputIsTerminal()) out += "\n";
  fwrite(out.data(), 1, out.size(), stdout);
  return fflush(stdout) == 0 ? 0 : Fail(kFailed, "cannot write the output");
}

int Change(const Arguments& arguments) {
  if (arguments.positional.size() != 2) return Fail(kUsageError, arguments.command + " takes FILE and TEXT");
  const std::string& file = arguments.positional[0];
  std::string key_text, text, name;
  if (int code = KeyText(arguments, file, &key_text)) return code;
  if (int code = TextBytes(arguments, "TEXT", arguments.positional[1], &text)) return code;
  if (int code = FileName(file, &name)) return code;
  if (name.size() >= 1024) return Fail(kUsageError, "FILE: a path holds at most 1023 bytes");
  if (IsFolder(name)) return Fail(kFailed, file + ": is a folder");
  String key(key_text.c_str());
  if (arguments.command == "write") {
    if (text.empty()) return Fail(kFailed, "TEXT is empty: nothing written");
    if (!WriteScrambledFile(key, name.c_str(), &text[0], static_cast<int32_t>(text.size()))) {
      return Fail(kFailed, file + ": cannot be written; it is unchanged");
    }
    return 0;
  }
  if (arguments.command == "remove") {
    // RemoveScrambled's: every whole entry equal to TEXT; none left, no file.
    switch (RemoveScrambledEntry(key, name.c_str(), String(text.c_str()))) {
      case kListChanged:
        return 0;
      case kListUnchanged:
        printf("no such entry: %s unchanged\n", file.c_str());
        return 0;
      case kListRefused:
        return Fail(kUsageError, "TEXT is empty or begins or ends with a space");
      case kListUnreadable:
        return Fail(kFailed, file + ": cannot be read; it is unchanged");
      case kListBusy:
        return Fail(kFailed, file + ": in use by another program; it is unchanged");
      default:
        return Fail(kFailed, file + ": cannot be written; it is unchanged");
    }
  }
  switch (AppendScrambledFile(key, name.c_str(), String(text.c_str()))) {
    case kAppended:
      return 0;
    case kAlreadyPresent:
      printf("already present: %s unchanged\n", file.c_str());
      return 0;
    case kUnreadable:
      return Fail(kFailed, file + ": cannot be read; it is unchanged");
    case kBusy:
      return Fail(kFailed, file + ": in use by another program; it is unchanged");
    case kNoMemory:
      return Fail(kFailed, file + ": not enough memory; it is unchanged");
    case kWriteFailed:
      break;
  }
  return Fail(kFailed, file + ": cannot be written; it is unchanged");
}

int Key(const Arguments& arguments) {
  if (arguments.positional.size() != 1) {
    return Fail(kUsageError, "key takes one PATHTEXT");
  }
  std::string text;
  if (int code = PathTextBytes(arguments, "PATHTEXT", arguments.positional[0], &text)) return code;
  String path_text(text.c_str());
  // An invalid text would give the key of the empty text.
  if (!path_text.Valid()) return Fail(kFailed, "not enough memory");
  uint32_t key = PathKey(path_text);
  printf("%lu 0x%08lX\n", static_cast<unsigned long>(key), static_cast<unsigned long>(key));
  return 0;
}

}  // namespace zivra
