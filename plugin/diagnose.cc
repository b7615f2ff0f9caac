// Diagnose: pushes one line that says what stands in the way of reading and
// writing the list at a path with a text: empty when nothing does, else a
// reason word for scripts to branch on, a colon and a sentence naming the
// path (readonly: C:\...\editions.dat is read-only). It looks, and changes
// nothing; only arguments it cannot read, for want of memory, fail it.
#include "base/string.h"
#include "plugin/command_call.h"
#include "plugin/commands.h"
#include "plugin/stack.h"
#include "port/env.h"
#include "storage/diagnosis.h"

namespace zivra {

namespace {

// A line, the byte kSubject standing where the path or folder goes: one
// text a reason, which costs the DLL less than its pieces would.
const char kSubject = '\1';
#define ZIVRA_SUBJECT "\1"

// By Obstacle, in its order.
const char* const kReasons[] = {
    "",
    "empty: PATH is empty",
    "empty: the TEXT for " ZIVRA_SUBJECT " is empty",
    "whitespace: the TEXT for " ZIVRA_SUBJECT
    " holds a space, tab, CR or LF: entries are separated by spaces",
    "notext: the TEXT for " ZIVRA_SUBJECT
    " holds a byte that is no text in the ANSI code page",
    "device: " ZIVRA_SUBJECT " names a DOS device",
    "othername: " ZIVRA_SUBJECT
    " ends in a dot or a space or holds a colon: Windows opens another file"
    " for it",
    "namelong: the name of " ZIVRA_SUBJECT
    " is too long for the copies a write makes beside it",
    "nofolder: the folder " ZIVRA_SUBJECT " cannot be made",
    "folder: " ZIVRA_SUBJECT " is a folder",
    "notfile: " ZIVRA_SUBJECT " is not a regular file",
    "denied: access to " ZIVRA_SUBJECT " is denied",
    "readonly: " ZIVRA_SUBJECT " is read-only",
    "inuse: " ZIVRA_SUBJECT " is held open by another program",
    "locked: another installer is working on " ZIVRA_SUBJECT,
    "garbled: the content of " ZIVRA_SUBJECT
    " is no text under this path text: most likely the file of another"
    " spelling of the path",
    "diskfull: too little free space for " ZIVRA_SUBJECT,
};
static_assert(sizeof kReasons / sizeof kReasons[0] == kLookNoMemory,
              "a reason for every obstacle");

// An argument popstring refused.
const char kPathTooLong[] = "toolong: PATH is longer than 1023 bytes";
const char kPathNoForm[] =
    "noansi: PATH has no exact form in the ANSI code page";
const char kTextTooLong[] =
    "toolong: the TEXT for " ZIVRA_SUBJECT " is longer than 4095 bytes";
const char kTextNoForm[] = "noansi: the TEXT for " ZIVRA_SUBJECT
                           " has no exact form in the ANSI code page";
#undef ZIVRA_SUBJECT

// Cuts line to what an installer string holds, at a character's end.
void CutToFit(String* line) {
  int32_t limit = g_stringsize - 1;
  if (limit < 0 || line->length <= limit) return;
  int32_t end = 0;
  for (int32_t next; end < line->length; end = next) {
    bool lead = g_env->IsLeadByte(static_cast<unsigned char>(line->data[end]));
    next = end + (lead ? 2 : 1);
    if (next > limit) break;
  }
  line->Assign(String(end, line->data));
}

bool PushReason(const char* reason, const char* subject) {
  String line;
  const char* mark = reason;
  while (*mark != '\0' && *mark != kSubject) ++mark;
  line.Append(String(static_cast<int32_t>(mark - reason), reason));
  if (*mark == kSubject) line.Append(String(subject)).Append(String(mark + 1));
  if (!line.Valid()) return false;
  CutToFit(&line);
  return PushBytes(line);
}

}  // namespace

extern "C" void Diagnose(WindowHandle, int string_size,
                         InstallerChar* variables, stack_t** stacktop,
                         extra_parameters* extra) {
  CommandCall call(string_size, variables, stacktop, extra);
  char path[kPathCapacity];
  char text[kTextCapacity];
  ArgumentFault path_fault = PopArgument(path, kPathCapacity);
  ArgumentFault text_fault = PopArgument(text, kTextCapacity);
  bool pushed = false;
  if (path_fault == kArgumentTooLong || path_fault == kArgumentNoForm) {
    pushed = PushReason(
        path_fault == kArgumentTooLong ? kPathTooLong : kPathNoForm, path);
  } else if (path_fault == kArgumentTaken && (text_fault == kArgumentTooLong ||
                                              text_fault == kArgumentNoForm)) {
    pushed = PushReason(
        text_fault == kArgumentTooLong ? kTextTooLong : kTextNoForm, path);
  } else if (path_fault == kArgumentTaken && text_fault == kArgumentTaken) {
    String where;
    Obstacle obstacle = LookForObstacle(path, String(text), &where);
    if (obstacle != kLookNoMemory) {
      pushed = PushReason(kReasons[obstacle], where.data);
    }
  }
  if (pushed) return;
  // The script's Pop must take this command's entry, not another's.
  const InstallerChar empty[1] = {0};
  pushstring(empty);
  call.Fail();
}

}  // namespace zivra
