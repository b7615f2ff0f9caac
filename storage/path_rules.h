// Names in a path that Windows takes for something other than a file or a
// folder of the disk, refused before any file command makes anything.
#ifndef ZIVRA_STORAGE_PATH_RULES_H_
#define ZIVRA_STORAGE_PATH_RULES_H_

namespace zivra {

// Whether a component of path (between backslashes or slashes) is a DOS
// device name: CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9, in any
// case, alone or before an extension or a colon, with trailing dots or
// spaces. Windows opens such a name as the device in every folder. A path
// that begins with \\?\ has none: Windows takes its names literally.
bool NamesDevice(const char* path);

// Whether a command refuses path for a device name: where the platform's
// file system reads such names, for which NamesDevice holds.
bool RefusedAsDevice(const char* path);

// Whether the last component of path is a name that Windows opens as
// another one: one that ends in a dot or a space (it opens editions.dat for
// "editions.dat." and "editions.dat "), or that holds a colon (a stream of
// a file, editions.dat:s), the colon of a drive at the path's start aside.
// The key is the text as written, so such a name would make a second list
// of one file. A path that begins with \\?\ has none.
bool NamesAnotherFile(const char* path);

// Whether a command that would create the file refuses path for such a
// name: where the platform's file system reads names as Windows does (the
// platforms that read device names), for which NamesAnotherFile holds. On
// POSIX "editions.dat." is a name of its own.
bool RefusedAsAnotherFile(const char* path);

// Where the file's name starts in path: after the last separator (a
// backslash, or a slash unless path is literal), found character by
// character, since a trail byte of a two-byte character may equal a
// backslash; or after a drive's colon (C:name, drive-relative).
const char* FileNameOf(const char* path);

// Whether path begins with \\?\, which Windows takes literally: no device
// names, no slash as a separator.
inline bool IsLiteralPath(const char* path) {
  return path[0] == '\\' && path[1] == '\\' && path[2] == '?' &&
         path[3] == '\\';
}

}  // namespace zivra

#endif  // ZIVRA_STORAGE_PATH_RULES_H_
