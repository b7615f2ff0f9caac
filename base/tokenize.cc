#include "base/tokenize.h"

#include <string.h>

namespace zivra {

bool Tokenize(Array<String>& array, const String& text, char delimiter,
              bool skip_repeats, char quote) {
  if (!text.Valid()) return false;
  // A private working copy of the text up to its first NUL, cut in place.
  size_t n = strlen(text.data);
  if (n >= static_cast<size_t>(-1) / sizeof(int32_t)) return false;
  char* work = static_cast<char*>(g_env->Malloc(n + 1));
  // At most one piece per byte, and one more.
  int32_t* starts =
      static_cast<int32_t*>(g_env->Malloc(sizeof(int32_t) * (n + 1)));
  if (work == nullptr || starts == nullptr) {
    g_env->Free(work);
    g_env->Free(starts);
    return false;
  }
  memcpy(work, text.data, n + 1);

  int32_t pieces = 0;
  size_t p = 0;
  for (;;) {
    if (skip_repeats) {
      while (work[p] != '\0' && work[p] == delimiter) ++p;
    }
    bool quoted = quote != '\0' && work[p] == quote;
    if (quoted) ++p;
    starts[pieces++] = static_cast<int32_t>(p);
    if (quoted) {
      while (work[p] != '\0' && work[p] != quote) ++p;
      if (work[p] == '\0') break;  // never closed: the piece ends the text
      work[p++] = '\0';
    }
    // Bytes between a closing quote and the delimiter belong to no piece.
    while (work[p] != '\0' && work[p] != delimiter) ++p;
    if (work[p] == '\0') break;
    work[p++] = '\0';
  }

  for (int32_t i = 0; i < pieces && array.Valid(); ++i) {
    array.Add(String(work + starts[i]));
  }
  g_env->Free(starts);
  g_env->Free(work);
  return array.Valid();
}

}  // namespace zivra
