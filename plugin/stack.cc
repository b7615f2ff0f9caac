#include "plugin/stack.h"

#include "base/text_copy.h"
#include "port/env.h"

namespace zivra {

int g_stringsize;
stack_t** g_stacktop;
InstallerChar* g_variables;

namespace {

int32_t UnitCount(const InstallerChar* text) {
  int32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

void RecordInstallerValues(int string_size, InstallerChar* variables,
                           stack_t** stacktop) {
  g_stringsize = string_size;
  g_variables = variables;
  g_stacktop = stacktop;
}

void SetErrorFlag(extra_parameters* extra) {
  if (extra != nullptr && extra->flags != nullptr) extra->flags->error = 1;
}

bool PopInstallerText(InstallerChar* buffer, int capacity) {
  buffer[0] = 0;
  if (g_stacktop == nullptr || *g_stacktop == nullptr) return true;
  stack_t* top = *g_stacktop;
  // Installers built with larger strings than the command's buffers exist:
  // never copy a text that does not fit.
  bool fits = UnitCount(top->text) < capacity;
  if (fits) CopyTextBounded(buffer, top->text, capacity);
  *g_stacktop = top->next;
  g_env->GlobalFree(top);
  return fits;
}

bool popstring(char* buffer, int capacity) {
  return PopArgument(buffer, capacity) == kArgumentTaken;
}

ArgumentFault PopArgument(char* buffer, int capacity) {
#ifdef ZIVRA_UNICODE
  // Every ANSI character takes at least one byte, so a text of capacity
  // units or more cannot fit capacity bytes.
  buffer[0] = '\0';
  WChar* wide = static_cast<WChar*>(
      g_env->Malloc(static_cast<size_t>(capacity) * sizeof(WChar)));
  if (wide == nullptr) {
    // Still take the argument, so the stack stays in step.
    WChar none[1];
    PopInstallerText(none, 1);
    return kArgumentNoMemory;
  }
  ArgumentFault fault = kArgumentTaken;
  if (!PopInstallerText(wide, capacity)) {
    fault = kArgumentTooLong;
  } else if (g_env->FromWide(kAnsiCodePage, wide, buffer, capacity) < 0) {
    // Too long in bytes, or no form at all: a buffer that any form fits
    // (no character takes more than three bytes) tells which.
    size_t room = static_cast<size_t>(capacity) * 3;
    char* bytes = static_cast<char*>(g_env->Malloc(room));
    fault = bytes == nullptr ? kArgumentNoMemory
            : g_env->FromWide(kAnsiCodePage, wide, bytes,
                              static_cast<int32_t>(room)) >= 0
                ? kArgumentTooLong
                : kArgumentNoForm;
    g_env->Free(bytes);
  }
  g_env->Free(wide);
  if (fault != kArgumentTaken) buffer[0] = '\0';
  return fault;
#else
  return PopInstallerText(buffer, capacity) ? kArgumentTaken : kArgumentTooLong;
#endif
}

bool pushstring(const InstallerChar* text) {
  if (g_stacktop == nullptr) return false;
  uint32_t capacity =
      g_stringsize > 0 ? static_cast<uint32_t>(g_stringsize) : 0;
  // The link and string_size units, as installers allocate their entries.
  stack_t* entry = static_cast<stack_t*>(g_env->GlobalAllocZeroed(
      sizeof(stack_t) + capacity * sizeof(InstallerChar)));
  if (entry == nullptr) return false;
  CopyTextBounded(entry->text, text, static_cast<int>(capacity));
  entry->next = *g_stacktop;
  *g_stacktop = entry;
  return true;
}

bool PushBytes(const String& text) {
  const char* bytes = text.data;
  int32_t length = text.length;
  if (g_stringsize <= 0) return false;
  for (int32_t i = 0; i < length; ++i) {
    if (bytes[i] == '\0') return false;
  }
#ifdef ZIVRA_UNICODE
  // The limit counts units; no character takes more than two bytes.
  if (length / 2 >= g_stringsize) return false;
  WChar* wide = static_cast<WChar*>(
      g_env->Malloc(static_cast<size_t>(g_stringsize) * sizeof(WChar)));
  if (wide == nullptr) return false;
  bool ok =
      g_env->ToWide(kAnsiCodePage, bytes, length, wide, g_stringsize) >= 0 &&
      pushstring(wide);
  g_env->Free(wide);
  return ok;
#else
  if (length >= g_stringsize) return false;
  return pushstring(bytes);
#endif
}

}  // namespace zivra
