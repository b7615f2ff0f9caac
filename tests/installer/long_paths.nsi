; Paths past MAX_PATH: a file seventeen folders deep, over 900 bytes of
; path, is written, added to, read back and taken out of, its folders made
; on the way; a name too long for its copies is refused by the writing
; commands with nothing made, is missing where it is missing, and is read
; and deleted where it exists.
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
  ClearErrors
  ${ZivraAppendScrambled} "$EXEDIR\files\n\$R4" "x"
  !insertmacro Note "append to a 250-character name"
  ClearErrors
  ${ZivraAddScrambled} "$EXEDIR\files\n\$R4" "x"
  !insertmacro Note "add to a 250-character name"
  ClearErrors
  ${ZivraRemoveScrambled} "$EXEDIR\files\n\$R4" "x"
  !insertmacro Note "remove from a missing 250-character name"
  ClearErrors
  ${ZivraReadScrambled} $0 "$EXEDIR\files\n\$R4"
  !insertmacro Note "read a missing 250-character name [$0]"
  IfFileExists "$EXEDIR\files\n\$R4*" 0 +2
    FileWrite $out "something was made$\n"

  ; One that exists, under a relative path text, so that its scrambled
  ; bytes are fixed: "Pro" under "long\" and the name.
  ; The wide call with \\?\, since an ANSI installer's own file calls stop
  ; at MAX_PATH.
  SetOutPath "$EXEDIR\files"
  CreateDirectory "$EXEDIR\files\long"
  System::Call 'kernel32::CreateFileW(w "\\?\$EXEDIR\files\long\$R4", i 0x40000000, i 0, p 0, i 1, i 0x80, p 0) p.r1'
  System::Call 'kernel32::WriteFile(p r1, *i 0x0d2363, i 3, *i .r2, p 0)'
  System::Call 'kernel32::CloseHandle(p r1)'
  ClearErrors
  ${ZivraReadScrambled} $0 "long\$R4"
  !insertmacro Note "read an existing 250-character name [$0]"
  ClearErrors
  ${ZivraAddScrambled} "long\$R4" "Max"
  !insertmacro Note "add to it"
  ClearErrors
  ${ZivraRemoveScrambled} "long\$R4" "Pro"
  !insertmacro Note "remove its last entry"
  IfFileExists "$EXEDIR\files\long\$R4*" 0 +2
    FileWrite $out "it is still there$\n"
  SetOutPath "$EXEDIR"
  FileClose $out
SectionEnd
