; One of several installers run at once on one list: adds ZIVRA_WHO-000 ...
; in turn, ZIVRA_COUNT of them, to list.dat beside itself with AddScrambled,
; and takes each even one out again with RemoveScrambled once the odd one
; after it is in (ZIVRA_MODE=drain: every one, right after adding it).
; WHO.out gets the number of commands that set the error flag.
!include ZivraNsisPlugin.nsh
!include LogicLib.nsh
Name "lister"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

Var who
Var count
Var mode
Var i
Var failed

!macro Counted COMMAND TEXT
  ClearErrors
  ${Zivra${COMMAND}Scrambled} $R0 "${TEXT}"
  ${If} ${Errors}
    IntOp $failed $failed + 1
  ${EndIf}
!macroend

Section
  ReadEnvStr $who ZIVRA_WHO
  ReadEnvStr $count ZIVRA_COUNT
  ReadEnvStr $mode ZIVRA_MODE
  StrCpy $R0 "$EXEDIR\list.dat"
  StrCpy $failed 0
  IntOp $2 $count - 1
  ${For} $i 0 $2
    IntFmt $0 "%03d" $i
    !insertmacro Counted Add "$who-$0"
    IntOp $1 $i % 2
    ${If} $mode == drain
      !insertmacro Counted Remove "$who-$0"
    ${ElseIf} $1 == 1
      IntOp $1 $i - 1
      IntFmt $1 "%03d" $1
      !insertmacro Counted Remove "$who-$1"
    ${EndIf}
  ${Next}
  FileOpen $9 "$EXEDIR\$who.out" w
  FileWrite $9 "$failed$\n$R0$\n"
  FileClose $9
SectionEnd
