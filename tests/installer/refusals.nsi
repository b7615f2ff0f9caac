; Arguments refused by each command, in every target: the error flag is
; set and nothing is made (refusals.check looks). A new entry is one word;
; a removal keeps its inner spaces but takes no tab or line break; a new
; file may not be named as Windows would open another file.
!include ZivraNsisPlugin.nsh
Name "refusals"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

!macro Try COMMAND PATH TEXT SITUATION
  ClearErrors
  ${Zivra${COMMAND}Scrambled} "${PATH}" "${TEXT}"
  !insertmacro Note "${COMMAND} ${SITUATION}"
!macroend

Section
  StrCpy $R0 "$EXEDIR\files"
  CreateDirectory "$R0"
  FileOpen $out "$EXEDIR\refusals.out" w
  !insertmacro Try Add "$R0\list.dat" "Zivra Studio 2026" "a TEXT with spaces"
  !insertmacro Try Add "$R0\list.dat" "Pro$\tMax" "a TEXT with a tab"
  !insertmacro Try Add "$R0\list.dat" "Pro$\r$\n" "a TEXT with CR LF"
  !insertmacro Try Remove "$R0\list.dat" "Pro$\tMax" "a TEXT with a tab"
  !insertmacro Try Remove "$R0\list.dat" "Pro$\n" "a TEXT with LF"
  !insertmacro Try Remove "$R0\list.dat" "Zivra Studio 2026" "a TEXT with inner spaces, no file"
  !insertmacro Try Write "$R0\new\editions.dat." "Pro" "to a name ending in a dot"
  !insertmacro Try Write "$R0\new\editions.dat " "Pro" "to a name ending in a space"
  !insertmacro Try Write "$R0\new\editions.dat::$$DATA" "Pro" "to a stream"
  !insertmacro Try Append "$R0\new\editions.dat." "Pro" "to a name ending in a dot"
  !insertmacro Try Append "$R0\new\editions.dat " "Pro" "to a name ending in a space"
  !insertmacro Try Append "$R0\new\editions.dat:s" "Pro" "to a stream"
  !insertmacro Try Add "$R0\new\editions.dat." "Pro" "to a name ending in a dot"
  !insertmacro Try Add "$R0\new\editions.dat " "Pro" "to a name ending in a space"
  !insertmacro Try Add "$R0\new\editions.dat::$$DATA" "Pro" "to a stream"
  ; A folder's name is its own: Windows stores "Zivra Inc." as "Zivra Inc".
  !insertmacro Try Write "$R0\Zivra Inc.\editions.dat" "Pro" "below a folder ending in a dot"
  FileClose $out
SectionEnd
