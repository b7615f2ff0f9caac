; What IfErrors sees after each command, in a real installer: one line per
; situation, the error flag as 0 or 1, cleared before every command.
!include ZivraNsisPlugin.nsh
!include LogicLib.nsh
Name "error_flag"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

Section
  StrCpy $R0 "$EXEDIR\files"
  CreateDirectory "$R0"
  FileOpen $out "$EXEDIR\error_flag.out" w

  ClearErrors
  ${ZivraWriteScrambled} "$R0\new\list.dat" "red"
  !insertmacro Note "write, folders made"
  ClearErrors
  ${ZivraWriteScrambled} "$R0\new\list.dat" ""
  !insertmacro Note "write an empty text"
  FileOpen $9 "$R0\blocker" w
  FileClose $9
  ClearErrors
  ${ZivraWriteScrambled} "$R0\blocker\list.dat" "red"
  !insertmacro Note "write below a file of a folder's name"
  ClearErrors
  ${ZivraAppendScrambled} "$R0\blocker\list.dat" "red"
  !insertmacro Note "append below a file of a folder's name"

  ClearErrors
  ${ZivraAppendScrambled} "$R0\list.dat" "one"
  !insertmacro Note "append to a missing file"
  ClearErrors
  ${ZivraAppendScrambled} "$R0\list.dat" "two"
  !insertmacro Note "append a new text"
  ClearErrors
  ${ZivraAppendScrambled} "$R0\list.dat" "one"
  !insertmacro Note "append a text already there"

  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\list.dat"
  !insertmacro Note "read [$0]"
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\missing.dat"
  !insertmacro Note "read a missing file [$0]"

  ; Held open for writing by the script itself: nothing can replace or
  ; read it meanwhile.
  FileOpen $9 "$R0\list.dat" a
  ClearErrors
  ${ZivraWriteScrambled} "$R0\list.dat" "three"
  !insertmacro Note "write a file held open"
  ClearErrors
  ${ZivraAppendScrambled} "$R0\list.dat" "three"
  !insertmacro Note "append to a file held open"
  FileClose $9
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\list.dat"
  !insertmacro Note "read it again [$0]"

  ClearErrors
  ${ZivraQueryEditions} $0 "ZvNoSuchEditionAnywhere"
  !insertmacro Note "query without a match [$0]"

  ; A flag set before a command that succeeds stays set.
  SetErrors
  ${ZivraAppendScrambled} "$R0\list.dat" "one"
  !insertmacro Note "set before a success"
  FileClose $out
SectionEnd
