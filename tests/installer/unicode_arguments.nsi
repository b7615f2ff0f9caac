; Arguments outside the ANSI code page (1252 here, where Ω has no form) in a
; Unicode installer: every PATH and TEXT is refused with nothing written,
; while QueryEditions takes such a PREFIX and returns the name whole. A
; byte-text installer cannot hold these texts at all.
!include ZivraNsisPlugin.nsh
Name "unicode_arguments"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

Section
  FileOpen $out "$EXEDIR\unicode_arguments.out" w
!if ${NSIS_CHAR_SIZE} > 1
  StrCpy $R0 "$EXEDIR\files"
  CreateDirectory $R0
  ClearErrors
  ${ZivraWriteScrambled} "$R0\Ω.dat" "x"
  !insertmacro Note "write, PATH"
  ClearErrors
  ${ZivraWriteScrambled} "$R0\text.dat" "Ω"
  !insertmacro Note "write, TEXT"
  ClearErrors
  ${ZivraAppendScrambled} "$R0\Ω.dat" "x"
  !insertmacro Note "append, PATH"
  ClearErrors
  ${ZivraAppendScrambled} "$R0\text.dat" "Ω"
  !insertmacro Note "append, TEXT"
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\Ω.dat"
  !insertmacro Note "read, PATH [$0]"

  ; Letters the code page holds go through.
  ClearErrors
  ${ZivraWriteScrambled} "$R0\é.dat" "Café"
  !insertmacro Note "write é"
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\é.dat"
  StrCpy $1 "not the text written"
  StrCmp $0 "Café" 0 +2
    StrCpy $1 "the text written"
  !insertmacro Note "read é, $1"

  WriteRegStr HKCU "Software\ZvArgument Ωmega" "" ""
  ClearErrors
  ${ZivraQueryEditions} $0 "zvargument Ω"
  StrCpy $1 "not the name"
  StrCmp $0 "ZvArgument Ωmega" 0 +2
    StrCpy $1 "the name as the registry holds it"
  !insertmacro Note "query, PREFIX: $1"
  DeleteRegKey HKCU "Software\ZvArgument Ωmega"
!else
  FileWrite $out "a byte-text installer$\n"
!endif
  FileClose $out
SectionEnd
