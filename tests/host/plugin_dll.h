// PluginDll: the shipped DLL, loaded from the folder of the running program
// as an installer loads it, and its commands called with a stack of
// GlobalAlloc'd entries and the error flag clear. Texts are ASCII, so the
// Unicode targets take each byte as one unit.
#ifndef ZIVRA_TESTS_HOST_PLUGIN_DLL_H_
#define ZIVRA_TESTS_HOST_PLUGIN_DLL_H_

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

namespace zivra_host {

#ifdef ZIVRA_UNICODE
typedef wchar_t Unit;
#else
typedef char Unit;
#endif

// The installer's stack entry, and its execution flags: the third is the
// error flag.
struct Entry {
  Entry* next;
  Unit text[1];
};
struct Flags {
  int autoclose;
  int all_user_var;
  int error;
};
struct Extra {
  Flags* flags;
};
typedef void (*Command)(HWND, int, Unit*, Entry**, Extra*);

// The folder of this program, with its trailing backslash.
inline std::string ProgramFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// The names in a folder, "." and ".." left out.
inline std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

class PluginDll {
 public:
  explicit PluginDll(const char* file = "ZivraNsisPlugin.dll")
      : module_(LoadLibraryA((ProgramFolder() + file).c_str())) {}
  ~PluginDll() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  bool loaded() const { return module_ != nullptr; }

  // Calls name with args in script order, the first on top. True when the
  // command ran and left the error flag clear; *left gets what it left on
  // the stack, top first.
  bool Call(const char* name, const std::vector<std::string>& args,
            std::vector<std::string>* left = nullptr, int string_size = 8192) {
    Command command = reinterpret_cast<Command>(
        reinterpret_cast<void*>(GetProcAddress(module_, name)));
    if (command == nullptr) return false;
    Entry* top = nullptr;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      Entry* e = static_cast<Entry*>(
          GlobalAlloc(GPTR, sizeof(Entry) + string_size * sizeof(Unit)));
      for (size_t i = 0; i < it->size() && i + 1 < size_t(string_size); ++i) {
        e->text[i] = static_cast<unsigned char>((*it)[i]);
      }
      e->next = top;
      top = e;
    }
    Flags flags = {0, 0, 0};
    Extra extra = {&flags};
    std::vector<Unit> variables(string_size * 25);
    command(nullptr, string_size, variables.data(), &top, &extra);
    while (top != nullptr) {
      if (left != nullptr) {
        std::string bytes;
        for (const Unit* u = top->text; *u != 0; ++u) {
          bytes.push_back(static_cast<char>(*u));
        }
        left->push_back(bytes);
      }
      Entry* next = top->next;
      GlobalFree(top);
      top = next;
    }
    return flags.error == 0;
  }

 private:
  PluginDll(const PluginDll&) = delete;
  PluginDll& operator=(const PluginDll&) = delete;

  HMODULE module_;
};

}  // namespace zivra_host

#endif  // ZIVRA_TESTS_HOST_PLUGIN_DLL_H_
