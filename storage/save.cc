#include <string.h>

#include "base/string.h"
#include "port/env.h"
#include "port/file_path.h"
#include "storage/copies.h"
#include "storage/path_rules.h"
#include "storage/system.h"

namespace zivra {
namespace System {

namespace {

// Stands in for a separator once the walk has found it: a byte no text
// holds, since the working copy ends at its first NUL. The second byte of
// a two-byte character that equals a backslash (in code page 932, ソ is
// 83 5C) is no separator and stays as it is.
const char kSeparator = '\0';

// Marks the separators, stepping over the path by characters of the ANSI
// code page. A slash is one too, but in a path given with \\?\, which the
// system takes literally, as the walk then does; true for such a path.
bool MarkSeparators(String* working) {
  char* bytes = working->data;
  bool literal = IsLiteralPath(bytes);
  // The prefix itself stays as it is.
  for (int32_t i = literal ? 4 : 0; i < working->length; ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (g_env->IsLeadByte(byte) && i + 1 < working->length) {
      ++i;
    } else if (byte == '\\' || (byte == '/' && !literal)) {
      bytes[i] = kSeparator;
    }
  }
  return literal;
}

// The components are the pieces between separators, doubled ones skipped;
// one that starts with a double quote runs to the next and may hold
// separators, and what follows its closing quote up to the separator
// belongs to none. The folder texts are built in the working copy, over
// the bytes already read. Shows each folder text that would be requested
// to visit, when there is one, until it gives false; true when the walk
// went to the end and the last component, the file's name, is not empty.
typedef bool (*FolderVisit)(const char* folder, void* context);
bool WalkFolders(char* bytes, int32_t length, bool literal, FolderVisit visit,
                 void* context) {
  // A rooted (\Data) or network (\\server\share) path keeps its leading
  // separators, so its folders are made where the file goes and not in the
  // current folder; \\?\ stays as it is, like a drive never requested.
  int32_t end = literal ? 4 : 0;
  while (end < 2 && end < length && bytes[end] == kSeparator) {
    bytes[end++] = '\\';
  }
  int32_t read = end;
  for (;;) {
    while (read < length && bytes[read] == kSeparator) ++read;
    bool quoted = read < length && bytes[read] == '"';
    if (quoted) ++read;
    int32_t start = end;
    bool colon = false;
    while (read < length && bytes[read] != (quoted ? '"' : kSeparator)) {
      char byte = bytes[read++];
      colon = colon || byte == ':';
      bytes[end++] = byte == kSeparator ? '\\' : byte;
    }
    if (quoted && read < length && bytes[read] == '"') {
      ++read;
      while (read < length && bytes[read] != kSeparator) ++read;
    }
    // The last component is the file's name.
    if (read >= length) return end > start;
    ++read;
    bytes[end++] = '\\';
    // A drive (C:) is never requested; neither is anything with a colon.
    if (colon || visit == nullptr) continue;
    char kept = bytes[end];
    bytes[end] = '\0';
    bool more = visit(bytes, context);
    bytes[end] = kept;
    if (!more) return false;
  }
}

bool RequestFolder(const char* folder, void*) {
  g_env->MakeFolder(FilePath(folder));
  return true;
}

// Stops at the first folder that cannot be made, left in *context, a
// String: a file or a device in its place, or a missing one whose parent,
// which the walk never visits (a drive, a share, a root), is not there.
bool FolderCanBeMade(const char* folder, void* context) {
  // Asked without its separator: "f.dat\" is missing where f.dat is a file.
  String name(folder);
  if (name.Valid() && name.length > 1) name.data[name.length - 1] = '\0';
  PathKind kind = g_env->StatusOf(FilePath(name.data), nullptr);
  if (kind == kFolder) return true;
  bool blocked = kind != kMissing;
  if (!blocked) {
    // The parent's text ends at the separator before the folder's own.
    String parent(folder);
    int32_t cut = parent.length - 1;
    while (cut > 0 && parent.data[cut - 1] != '\\') --cut;
    if (cut > 0 && parent.Valid()) {
      parent.data[cut] = '\0';
      blocked = g_env->StatusOf(FilePath(parent.data), nullptr) != kFolder;
    }
  }
  if (blocked) static_cast<String*>(context)->Assign(String(folder));
  return false;
}

// Whether the folder that the file's resolved path names is there; its
// text is written into the working copy's bytes.
bool OwnFolderThere(const FilePath& path, String* working) {
  FilePath folder;
  return folder.Folder(path, working->data,
                       static_cast<size_t>(working->length) + 1) &&
         g_env->StatusOf(folder, nullptr) == kFolder;
}

}  // namespace

// The working copy is the only allocation the walk needs, so a failed one
// requests no folder and gives false.
bool MakeFolders(const FilePath& path) {
  const char* text = path.text();
  if (text == nullptr) return false;
  String working(text);
  if (!working.Valid()) return false;
  // Where the file's own folder is there, so is every folder above it: one
  // status query in place of a request a level, most of the time. It is
  // the folder of the path as resolved, the one the file goes to.
  bool there = OwnFolderThere(path, &working);
  memcpy(working.data, text, static_cast<size_t>(working.length));
  bool literal = MarkSeparators(&working);
  return WalkFolders(working.data, working.length, literal,
                     there ? nullptr : RequestFolder, nullptr);
}

bool FolderInTheWay(const char* path, String* folder) {
  folder->Assign(String());
  String working(path);
  if (!working.Valid()) return false;
  bool literal = MarkSeparators(&working);
  WalkFolders(working.data, working.length, literal, FolderCanBeMade, folder);
  return folder->length > 0;
}

bool Save(const char* path, const char* bytes, int32_t length) {
  if (bytes == nullptr || length <= 0) return false;
  FilePath file(path);
  if (!MakeFolders(file)) return false;  // ends in a separator
  return SaveInFolders(file, bytes, length);
}

bool SaveInFolders(const FilePath& path, const char* bytes, int32_t length,
                   bool loaded) {
  if (bytes == nullptr || length <= 0) return false;
  Copies copies;
  bool had_file = false;
  if (!copies.Name(path) ||
      !SettleBeforeWrite(path, copies, loaded, &had_file)) {
    return false;
  }
  File* file = g_env->CreateNew(copies.partial);
  if (file == nullptr) return false;
  size_t wanted = static_cast<size_t>(length);
  bool written = g_env->Write(file, bytes, wanted) == wanted;
  bool synced = written && g_env->Sync(file);
  bool closed = g_env->Close(file);
  if (!synced || !closed || !g_env->Rename(copies.partial, copies.complete)) {
    g_env->Remove(copies.partial);
    return false;
  }
  if (g_env->Replace(copies.complete, path, copies.old)) return true;
  // What the failed replace left, read from the disk. With the file in
  // place, either the new copy went in after all, or the old file is whole
  // there; where there was none, the state before the save is back without
  // the copy.
  bool moved_in = !OnDisk(copies.complete);
  if (OnDisk(path)) {
    if (!moved_in) g_env->Remove(copies.complete);
    g_env->Remove(copies.old);
    return moved_in;
  }
  if (!had_file) {
    if (!moved_in) g_env->Remove(copies.complete);
    return false;
  }
  // The replace took the old file away and could not put the new one in
  // its place: the old one goes back under its name, so that the file is
  // as it was, and only then does the new copy go. Where the old one
  // cannot go back, the new copy is the one whole content, and the next
  // command puts it in place.
  if (OnDisk(copies.old) && g_env->Rename(copies.old, path)) {
    g_env->Remove(copies.complete);
  }
  return false;
}

bool Delete(const FilePath& path) {
  // The copies first: a complete one left beside a deleted file would be
  // put in its place by the next command. None is renamed, so a stop
  // leaves no old copy that could come back. Beside a file whose copies
  // cannot be named there is none.
  Copies copies;
  if (copies.Name(path)) {
    const FilePath* names[] = {&copies.complete, &copies.old, &copies.partial};
    for (const FilePath* name : names) {
      g_env->Remove(*name);
      if (OnDisk(*name)) return false;
    }
  }
  g_env->Remove(path);
  if (OnDisk(path)) return false;
  // As durable as a save, whose replace puts its rename on the disk.
  g_env->SyncFolder(path);
  return true;
}

}  // namespace System
}  // namespace zivra
