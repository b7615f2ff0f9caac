// AppendScrambled: adds " text" to a scrambled file unless the text already
// occurs in its plain content. A missing file is created.
#include <stdint.h>

#include "base/string.h"
#include "plugin/commands.h"
#include "port/env.h"
#include "scramble/scramble.h"
#include "storage/system.h"

namespace zivra {

extern "C" void AppendScrambled(WindowHandle, int string_size, char* variables,
                                stack_t** stacktop, extra_parameters*) {
  RecordInstallerValues(string_size, variables, stacktop);
  char path[kPathCapacity];
  char text[kTextCapacity];
  if (!PopPathAndText(path, text)) return;

  char* loaded;
  int32_t size;
  bool read = System::Load(path, &loaded, &size);
  // Only a missing file starts from an empty content. A file that exists
  // but could not be read whole keeps its content: rewriting it from
  // nothing would lose it.
  if (!read && size != -1) return;
  if (read && size > INT32_MAX - kTextCapacity) {
    g_env->Free(loaded);
    return;  // the extended content would not fit a count
  }
  const String key(path);
  Scramble(key, loaded, size);
  String content(read ? size : 0, loaded);
  g_env->Free(loaded);

  const String addition(text);
  if (content.Find(addition, 0) >= 0) return;
  String extended = content.Concat(String(" ")).Concat(addition);
  Scramble(key, extended.data, extended.length);
  System::Save(path, extended.data, extended.length);
}

}  // namespace zivra
