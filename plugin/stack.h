// The installer's string stack and the values every command records first.
#ifndef ZIVRA_PLUGIN_STACK_H_
#define ZIVRA_PLUGIN_STACK_H_

namespace zivra {

// One entry of the installer's stack: one block of global memory, the link
// to the entry below and the NUL-terminated text inline behind it.
struct stack_t {
  stack_t* next;
  char text[1];
};

// The installer's own block of parameters; passed to every command, unused.
struct extra_parameters;
typedef void* WindowHandle;

extern int g_stringsize;
extern stack_t** g_stacktop;
extern char* g_variables;

// Argument buffers, NUL included.
const int kPathCapacity = 1024;
const int kTextCapacity = 4096;
const int kPrefixCapacity = 128;

void RecordInstallerValues(int string_size, char* variables,
                           stack_t** stacktop);

// Takes the top entry off the stack into buffer, which holds capacity bytes,
// and releases the entry. A missing entry gives the empty text. A text that
// does not fit is not copied: the buffer gets the empty text, the entry is
// still taken and released, and the result is false.
bool popstring(char* buffer, int capacity);

// Puts a new entry holding text on the stack, cut to g_stringsize - 1 bytes.
// With no stack, or no memory for the entry, the text is dropped.
void pushstring(const char* text);

// Pops the path and then the text of the writing commands; false when either
// did not fit its buffer, in which case the command must change nothing.
bool PopPathAndText(char (&path)[kPathCapacity], char (&text)[kTextCapacity]);

}  // namespace zivra

#endif  // ZIVRA_PLUGIN_STACK_H_
