; The replace in a real installer: a list whose file vanished in a stopped
; replace, its whole new content left under the complete copy's name, is
; put back by the next command; beside a file in place, such a copy is a
; stopped command's unfinished work, which no command puts in place, not
; even one that then fails; a hidden file takes the replace; a path
; given with \\?\ is taken as it is; a device is no file. One line per
; situation, with the error flag as 0 or 1.
!include ZivraNsisPlugin.nsh
!include FileFunc.nsh
Name "replace"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

Section
  StrCpy $R0 "$EXEDIR\files"
  CreateDirectory "$R0"
  FileOpen $out "$EXEDIR\replace.out" w

  ${ZivraAppendScrambled} "$R0\list.dat" "Pro"
  ${ZivraAppendScrambled} "$R0\list.dat" "Studio"
  Rename "$R0\list.dat" "$R0\list.dat.zvrnew"
  ClearErrors
  ${ZivraAppendScrambled} "$R0\list.dat" "Home"
  !insertmacro Note "append beside a vanished file"
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\list.dat"
  !insertmacro Note "read [$0]"
  IfFileExists "$R0\list.dat.zvrnew" 0 +2
    FileWrite $out "the complete copy is left$\n"

  ; "Pro" in place, and beside it the whole copy of a command stopped
  ; before its last rename.
  ${ZivraWriteScrambled} "$R0\s.dat" "Pro Studio"
  CopyFiles /SILENT "$R0\s.dat" "$R0\s.dat.zvrnew"
  ${ZivraWriteScrambled} "$R0\s.dat" "Pro"
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\s.dat"
  !insertmacro Note "read beside a stopped copy [$0]"
  ; A folder where the new copy would go: the append fails.
  CreateDirectory "$R0\s.dat.zvrtmp"
  ClearErrors
  ${ZivraAppendScrambled} "$R0\s.dat" "Max"
  !insertmacro Note "append that cannot make its copy"
  RMDir "$R0\s.dat.zvrtmp"
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\s.dat"
  !insertmacro Note "read after it [$0]"
  IfFileExists "$R0\s.dat.zvrnew" 0 +2
    FileWrite $out "the stopped copy is left$\n"
  ClearErrors
  ${ZivraAddScrambled} "$R0\s.dat" "Max"
  ${ZivraReadScrambled} $0 "$R0\s.dat"
  !insertmacro Note "add, then read [$0]"

  SetFileAttributes "$R0\list.dat" HIDDEN|SYSTEM
  ClearErrors
  ${ZivraAppendScrambled} "$R0\list.dat" "Extra"
  !insertmacro Note "append to a hidden file"
  ${GetFileAttributes} "$R0\list.dat" "HIDDEN|SYSTEM" $1
  FileWrite $out "still hidden and system: $1$\n"
  SetFileAttributes "$R0\list.dat" NORMAL
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0\list.dat"
  !insertmacro Note "read [$0]"

  ClearErrors
  ${ZivraWriteScrambled} "\\?\$R0/lpf/f.dat" "x"
  !insertmacro Note "write with \\?\ and slashes"
  IfFileExists "$R0\lpf\*.*" 0 +2
    FileWrite $out "a folder was made$\n"
  ClearErrors
  ${ZivraWriteScrambled} "\\?\$R0\lit\f.dat" "x"
  !insertmacro Note "write with \\?\"
  ClearErrors
  ${ZivraReadScrambled} $0 "\\?\$R0\lit\f.dat"
  !insertmacro Note "read with \\?\ [$0]"

  ClearErrors
  ${ZivraReadScrambled} $0 "NUL"
  !insertmacro Note "read a device [$0]"
  FileClose $out
SectionEnd
