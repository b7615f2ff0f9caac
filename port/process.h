// What a program (the tool) asks of its process: its standard streams,
// its code page, its arguments as the system holds them, and the system's
// words for a failure. process_win32.cc and process_posix.cc provide them;
// the DLL calls none.
#ifndef ZIVRA_PORT_PROCESS_H_
#define ZIVRA_PORT_PROCESS_H_

#include <stddef.h>
#include <stdint.h>

#include "port/wide_char.h"

namespace zivra {

// Standard input and output carry bytes as they are (no CR LF translation).
void UseBinaryStandardStreams();
// From here on, the path texts the tool hands the Env name files in UTF-8,
// the form its arguments take, so that a file is opened by the exact name
// given: on Windows whether or not the ANSI code page can spell it; POSIX
// takes a name's bytes as they are already.
void UseUtf8FileNames();
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();
// The code page in which this machine's programs take byte texts: the ANSI
// code page on Windows; 0 on POSIX, whose texts pass as bytes.
int ProgramCodePage();
// Whether the Env's ToWide and FromWide take code page code_page.
bool CodePageAvailable(int code_page);
// The program's arguments as the system holds them in UTF-16, *count of
// them, on Windows, where argv holds only the ANSI code page's lossy form;
// *arguments is null on POSIX, whose argv is the text itself. False when
// the system cannot give them. Freed by FreeWideArguments.
bool WideArguments(WChar*** arguments, int* count);
void FreeWideArguments(WChar** arguments);

// The system's own words for a file call's failure code (FileError::code),
// in UTF-8, without a final full stop: "Permission denied". False, with
// out empty, where the system has none for it.
bool SystemMessage(uint32_t code, char* out, size_t capacity);

}  // namespace zivra

#endif  // ZIVRA_PORT_PROCESS_H_
