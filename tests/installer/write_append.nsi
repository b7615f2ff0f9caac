; WriteScrambled and AppendScrambled in a real installer, through the macros.
!include ZivraNsisPlugin.nsh
Name "write_append"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

Section
  StrCpy $R0 "$EXEDIR\written\red.dat"
  ${ZivraWriteScrambled} $R0 "red"
  ${ZivraAppendScrambled} $R0 "blue"
  ${ZivraWriteScrambled} $R0 ""          ; an empty text changes nothing

  StrCpy $R1 "$EXEDIR\written\sub\dir\list.dat"
  ${ZivraAppendScrambled} $R1 "one"
  ${ZivraAppendScrambled} $R1 "two"
  ${ZivraAppendScrambled} $R1 "three"
  ${ZivraAppendScrambled} $R1 "two"      ; present
  ${ZivraAppendScrambled} $R1 "ne tw"    ; present across the separator
  ; Another spelling of the same path text: same file, same key.
  ${ZivraAppendScrambled} "$EXEDIR/WRITTEN/Sub/Dir/LIST.DAT" "four"

  ; Entries below the arguments stay for the script.
  Push "kept"
  ${ZivraWriteScrambled} "$EXEDIR\written\third.dat" "3"
  Pop $0

  FileOpen $9 "$EXEDIR\write_append.out" w
  FileWrite $9 "[$0]$\n"
  FileClose $9
  FileOpen $9 "$EXEDIR\paths.txt" w
  FileWrite $9 "$R0$\n$R1$\n"
  FileClose $9
SectionEnd
