; One of several installers run at once on one file: appends (or, with
; ZIVRA_MODE=write, writes) the texts ZIVRA_WHO-000 ... in turn, ZIVRA_COUNT
; of them, to shared.dat beside itself. WHO.out gets the number of commands
; that set the error flag, the path text and the plug-in folder.
!include ZivraNsisPlugin.nsh
Name "contender"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

Var who
Var count
Var mode
Var i
Var failed

Section
  ReadEnvStr $who ZIVRA_WHO
  ReadEnvStr $count ZIVRA_COUNT
  ReadEnvStr $mode ZIVRA_MODE
  StrCpy $R0 "$EXEDIR\shared.dat"
  StrCpy $i 0
  StrCpy $failed 0
next:
  IntCmp $i $count done
  IntFmt $0 "%03d" $i
  ClearErrors
  StrCmp $mode write write append
write:
  ${ZivraWriteScrambled} $R0 "$who-$0"
  Goto checked
append:
  ${ZivraAppendScrambled} $R0 "$who-$0"
checked:
  IfErrors 0 +2
  IntOp $failed $failed + 1
  IntOp $i $i + 1
  Goto next
done:
  FileOpen $9 "$EXEDIR\$who.out" w
  FileWrite $9 "$failed$\n$R0$\n$PLUGINSDIR$\n"
  FileClose $9
SectionEnd
