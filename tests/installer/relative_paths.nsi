; Relative and drive-relative path texts name files in the installer's
; current folder, $OUTDIR after SetOutPath, under the key of the text as
; written: the same text names another file once the folder changes.
!include ZivraNsisPlugin.nsh
Name "relative_paths"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

Section
  FileOpen $out "$EXEDIR\relative_paths.out" w
  SetOutPath "$EXEDIR\first"
  StrCpy $R0 $OUTDIR 2  ; the current folder's drive, as in C:
  ClearErrors
  ${ZivraWriteScrambled} "list.dat" "one"
  !insertmacro Note "relative"
  ClearErrors
  ${ZivraWriteScrambled} "$R0drive.dat" "two"
  !insertmacro Note "drive-relative"
  ClearErrors
  ${ZivraWriteScrambled} "sub\list.dat" "three"
  !insertmacro Note "relative, a folder made"

  SetOutPath "$EXEDIR\second"
  ClearErrors
  ${ZivraReadScrambled} $0 "list.dat"
  !insertmacro Note "read in another folder [$0]"
  ClearErrors
  ${ZivraWriteScrambled} "list.dat" "four"
  !insertmacro Note "write in another folder"
  ClearErrors
  ${ZivraReadScrambled} $0 "list.dat"
  !insertmacro Note "read it back [$0]"
  FileClose $out
  FileOpen $9 "$EXEDIR\drive.txt" w
  FileWrite $9 "$R0"
  FileClose $9
SectionEnd
