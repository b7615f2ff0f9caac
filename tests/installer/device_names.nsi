; Paths with a DOS device name as a component: each command sets the error
; flag and makes nothing (device_names.check looks). A name that only
; begins like one is an ordinary name.
!include ZivraNsisPlugin.nsh
Name "device_names"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

Section
  StrCpy $R0 "$EXEDIR\files"
  CreateDirectory "$R0"
  FileOpen $out "$EXEDIR\device_names.out" w

  ClearErrors
  ${ZivraWriteScrambled} "$R0\CON\f.dat" "red"
  !insertmacro Note "write below CON"
  ClearErrors
  ${ZivraWriteScrambled} "$R0\aux.txt\f.dat" "red"
  !insertmacro Note "write below aux.txt"
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\COM1"
  !insertmacro Note "read COM1 [$0]"
  ClearErrors
  ${ZivraAppendScrambled} "$R0\sub\Lpt9 .log" "red"
  !insertmacro Note "append to Lpt9 .log"
  ClearErrors
  ${ZivraAddScrambled} "$R0\nul\f.dat" "red"
  !insertmacro Note "add below nul"
  ClearErrors
  ${ZivraRemoveScrambled} "$R0\PRN.dat" "red"
  !insertmacro Note "remove from PRN.dat"
  ClearErrors
  ${ZivraWriteScrambled} "$R0\CONSOLE\f.dat" "red"
  !insertmacro Note "write below CONSOLE"
  FileClose $out
SectionEnd
