#include "base/array.h"
#include "base/string.h"
#include "base/tokenize.h"
#include "port/env.h"
#include "storage/system.h"

namespace zivra {
namespace System {

namespace {

// Stands in, inside a component, for a backslash byte that is the second
// byte of a two-byte character (in code page 932, ソ is 83 5C): no file
// name holds a control character, so it cannot be confused with one.
const char kTrailBackslash = '\x01';

// Turns slashes into backslashes, stepping over the path by characters of
// the ANSI code page, and hides trail bytes that equal a separator, so that
// only real separators cut the path.
void MarkSeparators(String* working) {
  char* bytes = working->data;
  for (int32_t i = 0; i < working->length; ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (g_env->IsLeadByte(byte) && i + 1 < working->length) {
      ++i;
      if (bytes[i] == '\\') bytes[i] = kTrailBackslash;
    } else if (byte == '/') {
      bytes[i] = '\\';
    }
  }
}

}  // namespace

// Every text is built before the first folder request, so a failed
// allocation requests no folder and gives false.
bool MakeFolders(const char* path) {
  String working(path);
  MarkSeparators(&working);
  Array<String> components(1, 1);
  if (!Tokenize(components, working, '\\', true, '"')) return false;
  // A rooted (\Data) or network (\\server\share) path keeps its leading
  // separators, so its folders are made where the file goes and not in the
  // current folder.
  String folder;
  const String separator("\\");
  int32_t rooted = 0;
  for (; rooted < 2 && working.data[rooted] == '\\'; ++rooted) {
    folder.Append(separator);
  }
  int32_t last = components.Count() - 1;
  for (int32_t i = 0; i < last; ++i) {
    String& component = components.At(i);
    component.ReplaceChar(kTrailBackslash, '\\');
    folder.Append(component.Concat(separator));
  }
  if (!folder.Valid()) return false;
  // Each request names the folder text up to one component's separator.
  int32_t end = rooted;
  for (int32_t i = 0; i < last; ++i) {
    const String& component = components.At(i);
    end += component.length + 1;
    // A drive (C:) is never requested; neither is anything with a colon.
    if (component.FindChar(':', 0) != -1) continue;
    char kept = folder.data[end];
    folder.data[end] = '\0';
    g_env->MakeFolder(folder.data);
    folder.data[end] = kept;
  }
  return last >= 0 && components.At(last).length > 0;
}

bool Save(const char* path, const char* bytes, int32_t length) {
  if (bytes == nullptr || length <= 0) return false;
  if (!MakeFolders(path)) return false;  // ends in a separator
  return SaveInFolders(path, bytes, length);
}

bool SaveInFolders(const char* path, const char* bytes, int32_t length) {
  if (bytes == nullptr || length <= 0) return false;
  char temp[kTempPathCapacity];
  File* file = g_env->CreateTemp(path, temp);
  if (file == nullptr) return false;
  size_t wanted = static_cast<size_t>(length);
  bool written = g_env->Write(file, bytes, wanted) == wanted;
  bool synced = written && g_env->Sync(file);
  bool closed = g_env->Close(file);
  if (synced && closed && g_env->Replace(temp, path)) return true;
  g_env->Remove(temp);
  return false;
}

}  // namespace System
}  // namespace zivra
