#include "plugin/stack.h"

#include <stdint.h>

#include "port/env.h"

namespace zivra {

int g_stringsize;
stack_t** g_stacktop;
char* g_variables;

void RecordInstallerValues(int string_size, char* variables,
                           stack_t** stacktop) {
  g_stringsize = string_size;
  g_variables = variables;
  g_stacktop = stacktop;
}

bool popstring(char* buffer, int capacity) {
  buffer[0] = '\0';
  if (g_stacktop == nullptr || *g_stacktop == nullptr) return true;
  stack_t* top = *g_stacktop;
  // Installers built with larger strings than the command's buffers exist:
  // never copy a text that does not fit.
  bool fits = g_env->TextLength(top->text) < capacity;
  if (fits) g_env->CopyTextBounded(buffer, top->text, capacity);
  *g_stacktop = top->next;
  g_env->GlobalFree(top);
  return fits;
}

void pushstring(const char* text) {
  if (g_stacktop == nullptr) return;
  uint32_t capacity = g_stringsize > 0 ? static_cast<uint32_t>(g_stringsize) : 0;
  // g_stringsize + 8 bytes on the 32-bit target, as installers allocate.
  stack_t* entry = static_cast<stack_t*>(
      g_env->GlobalAllocZeroed(sizeof(stack_t) + capacity));
  if (entry == nullptr) return;
  if (capacity > 0) {
    g_env->CopyTextBounded(entry->text, text, static_cast<int>(capacity));
  }
  entry->next = *g_stacktop;
  *g_stacktop = entry;
}

bool PopPathAndText(char (&path)[kPathCapacity], char (&text)[kTextCapacity]) {
  bool path_fits = popstring(path, kPathCapacity);
  bool text_fits = popstring(text, kTextCapacity);
  return path_fits && text_fits;
}

}  // namespace zivra
