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

bool MakeFolders(const char* path) {
  String working(path);
  MarkSeparators(&working);
  Array<String> components(1, 1);
  Tokenize(components, working, '\\', true, '"');
  // A rooted (\Data) or network (\\server\share) path keeps its leading
  // separators, so its folders are made where the file goes and not in the
  // current folder.
  String folder;
  const String separator("\\");
  for (int32_t i = 0; i < 2 && working.data[i] == '\\'; ++i) {
    folder.Append(separator);
  }
  for (int32_t i = 0; i + 1 < components.Count(); ++i) {
    String& component = components.At(i);
    component.ReplaceChar(kTrailBackslash, '\\');
    folder.Append(component.Concat(separator));
    // A drive (C:) is never requested; neither is anything with a colon.
    if (component.FindChar(':', 0) == -1) g_env->MakeFolder(folder.data);
  }
  return components.Count() > 0 && components.At(components.Count() - 1).length > 0;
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
