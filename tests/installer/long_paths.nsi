; Paths past MAX_PATH: a file seventeen folders deep, over 900 bytes of
; path, is written, added to, read back and taken out of, its folders made
; on the way; a name too long for its copies is refused with nothing made.
; One line per situation, with the error flag as 0 or 1.
!include ZivraNsisPlugin.nsh
Name "long_paths"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

Section
  FileOpen $out "$EXEDIR\long_paths.out" w
  StrCpy $R1 "folder-of-fifty-characters-0123456789abcdefghijklm"
  StrCpy $R0 "$EXEDIR\files"
  StrCpy $R2 0
  loop:
    StrCpy $R0 "$R0\$R1"
    IntOp $R2 $R2 + 1
    IntCmp $R2 17 0 loop
  StrLen $R3 "$R0\list.dat"
  IntCmp $R3 900 short short +2
  short:
    FileWrite $out "the path is short: $R3$\n"

  ClearErrors
  ${ZivraWriteScrambled} "$R0\list.dat" "Pro"
  !insertmacro Note "write"
  ClearErrors
  ${ZivraAppendScrambled} "$R0\list.dat" "Studio"
  !insertmacro Note "append"
  ClearErrors
  ${ZivraAddScrambled} "$R0\list.dat" "Max"
  !insertmacro Note "add"
  ClearErrors
  ${ZivraRemoveScrambled} "$R0\list.dat" "Studio"
  !insertmacro Note "remove"
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\list.dat"
  !insertmacro Note "read [$0]"
  IfFileExists "$R0\list.dat.zvr*" 0 +2
    FileWrite $out "a copy is left$\n"

  ; 250 characters: the file fits a name, its copies do not.
  StrCpy $R4 "$R1$R1$R1$R1$R1"
  ClearErrors
  ${ZivraWriteScrambled} "$EXEDIR\files\n\$R4" "x"
  !insertmacro Note "write a 250-character name"
  IfFileExists "$EXEDIR\files\n\$R4*" 0 +2
    FileWrite $out "something was made$\n"
  FileClose $out
SectionEnd
