// Whole-file storage: a file's whole content into a heap buffer, and a
// buffer as a file's whole content, in binary, through the platform Env.
#ifndef ZIVRA_STORAGE_SYSTEM_H_
#define ZIVRA_STORAGE_SYSTEM_H_

#include <stdint.h>

#include "base/string.h"
#include "port/file_path.h"

namespace zivra {
namespace System {

// Load, SaveInFolders and Delete expect the caller to hold the file's lock
// (Env::LockFile); MakeFolders runs before it is taken. The file calls
// take the path resolved once (FilePath); Load and Save also take the text,
// which they resolve. Each reads what a
// stopped replace left as storage/copies.h says: Load beside a missing file
// puts the copy that holds the content in its place, and SaveInFolders
// first removes the copies beside a file in place.

// Reads the whole file. On success *data is a new heap buffer holding the
// *size bytes of content and one spare byte behind them (String::Adopt
// takes such a buffer), which the caller releases with g_env->Free. On
// failure *data is null and *size is -1 when the file does not exist, 0
// otherwise: it could not be opened or read whole, or is 2^31 bytes or more,
// or it is missing while a whole new copy beside it could not take its place.
bool Load(const char* path, char** data, int32_t* size);
bool Load(const FilePath& path, char** data, int32_t* size);

// Load with room bytes free behind the content (and the spare byte), for a
// caller that extends the content in place; a file whose size and room do
// not fit a signed 32-bit count is not read.
bool LoadWithRoom(const FilePath& path, int32_t room, char** data,
                  int32_t* size);

// Writes length bytes as the whole content of the file at path, after
// requesting every folder on the path. The content goes to a copy in the
// same folder first and replaces the file only once it is complete, so a
// failure leaves the old file as it was and no copy behind. Only a replace
// that took the old file away, where the old one then cannot go back under
// its name either, leaves the new copy as the one whole content, for the
// next operation to put in place. False when there are no bytes, the path
// names no file, its copies cannot be named (CopiesFit), or any step
// fails.
bool Save(const char* path, const char* bytes, int32_t length);

// Save in two steps, for callers that lock the file in between. MakeFolders
// requests every folder on the path's text, one level at a time, unless the
// file's own folder, that of the path as resolved, is there already; it is
// false when the path names no file (it ends in a separator, and its
// folders are requested all the same) or when memory ran out, in which case
// it requested none. SaveInFolders is the rest of Save; loaded: the caller
// read the file whole under the lock it still holds, so that the file is
// in place, which the save then need not ask again.
bool MakeFolders(const FilePath& path);
bool SaveInFolders(const FilePath& path, const char* bytes, int32_t length,
                   bool loaded = false);

// The first folder on the path, of those MakeFolders requests, that a look
// says cannot be made: a file or a device stands in its place, or it is
// missing below a drive, share or root that is not there. True with its
// text in *folder; false, *folder empty, when every folder is there or
// may be made (or memory ran out).
bool FolderInTheWay(const char* path, String* folder);

// Deletes the file and every copy of it that a replace left beside it, and
// puts the removal on the disk with the folder; the caller holds the file's
// lock. True when none is left.
bool Delete(const FilePath& path);

}  // namespace System
}  // namespace zivra

#endif  // ZIVRA_STORAGE_SYSTEM_H_
