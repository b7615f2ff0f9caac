// ScrambledFolder: a test folder whose files are scrambled lists, for the
// tests of storage/ and of the commands above it. A file's key is the path
// text it is reached by, so a plain content is put and read back under the
// file's own path text unless another is given. Test-only: no module code
// includes it.
#ifndef ZIVRA_STORAGE_SCRAMBLED_FOLDER_H_
#define ZIVRA_STORAGE_SCRAMBLED_FOLDER_H_

#include <stdint.h>

#include <string>

#include "port/test_folder.h"
#include "scramble/scramble.h"

namespace zivra {

class ScrambledFolder : public TestFolder {
 public:
  // bytes under the key of path_text; the keystream undoes itself, so this
  // both scrambles a plain content and reads a scrambled one.
  static std::string Scrambled(const std::string& path_text,
                               std::string bytes) {
    Scramble(String(path_text.c_str()), bytes.empty() ? nullptr : &bytes[0],
             static_cast<int32_t>(bytes.size()));
    return bytes;
  }

  // Puts plain as name, scrambled under name's own path text.
  void PutPlain(const std::string& name, const std::string& plain) const {
    Put(name, Scrambled(Path(name), plain));
  }

  // The plain content of name, read with the key of path_text (by default
  // its own); a missing file reads as the empty content.
  std::string Plain(const std::string& name,
                    const std::string& path_text) const {
    return Scrambled(path_text, Read(name));
  }
  std::string Plain(const std::string& name) const {
    return Plain(name, Path(name));
  }
};

}  // namespace zivra

#endif  // ZIVRA_STORAGE_SCRAMBLED_FOLDER_H_
