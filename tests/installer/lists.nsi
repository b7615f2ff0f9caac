; AddScrambled and RemoveScrambled in a real installer, through the macros:
; one line per step with the error flag and the list read back after it.
!include ZivraNsisPlugin.nsh
Name "lists"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

Var out
!macro Step COMMAND TEXT
  ClearErrors
  ${Zivra${COMMAND}Scrambled} "$R0" "${TEXT}"
  StrCpy $R9 0
  IfErrors 0 +2
    StrCpy $R9 1
  ClearErrors
  ${ZivraReadScrambled} $R8 "$R0"
  IfErrors 0 +2
    StrCpy $R8 "(no file)"
  FileWrite $out "${COMMAND} [${TEXT}]: $R9 [$R8]$\n"
!macroend

Section
  StrCpy $R0 "$EXEDIR\lists\editions.dat"
  FileOpen $out "$EXEDIR\lists.out" w
  ; Entries below the arguments stay for the script.
  Push "kept"
  !insertmacro Step Remove "Pro"
  !insertmacro Step Add "Professional"
  !insertmacro Step Add "Pro"
  !insertmacro Step Add "Pro"
  !insertmacro Step Add "Studio"
  !insertmacro Step Add ""
  !insertmacro Step Add " Max"
  !insertmacro Step Add "Max "
  !insertmacro Step Remove ""
  !insertmacro Step Remove "Pro "
  !insertmacro Step Remove "Pro"
  !insertmacro Step Remove "Pro"
  !insertmacro Step Remove "Prof"
  ; An entry is one word; a removal takes a run of them.
  !insertmacro Step Add "Home Max"
  !insertmacro Step Add "Pro"
  !insertmacro Step Add "Max"
  !insertmacro Step Remove "Studio Pro"
  !insertmacro Step Remove "Professional"
  !insertmacro Step Remove "Max"
  Pop $0
  FileWrite $out "[$0]$\n"
  ; AppendScrambled keeps its own rule beside them.
  StrCpy $R0 "$EXEDIR\lists\appended.dat"
  ${ZivraAppendScrambled} "$R0" "Professional"
  ${ZivraAppendScrambled} "$R0" "Pro"
  !insertmacro Step Add "Pro"
  !insertmacro Step Remove "Professional"
  ; SetShellVarContext changes what $APPDATA names: an uninstaller in
  ; another context passes another path text, finds no list and removes
  ; nothing, without an error.
  SetShellVarContext all
  StrCpy $R0 "$APPDATA\ZivraListsTest\installed.dat"
  !insertmacro Step Add "Pro"
  SetShellVarContext current
  StrCpy $R1 "$APPDATA\ZivraListsTest\installed.dat"
  StrCmp $R0 $R1 0 +2
    FileWrite $out "one $$APPDATA for both contexts$\n"
  StrCpy $R7 $R0
  StrCpy $R0 $R1
  !insertmacro Step Remove "Pro"
  StrCpy $R0 $R7
  ClearErrors
  ${ZivraReadScrambled} $R8 "$R0"
  FileWrite $out "all users' list [$R8]$\n"
  !insertmacro Step Remove "Pro"
  SetShellVarContext all
  RMDir "$APPDATA\ZivraListsTest"
  StrCpy $R0 "$EXEDIR\lists\appended.dat"
!ifdef NSIS_UNICODE
  ; A text with no form in the system's code page: no look-alike is added.
  !insertmacro Step Add "Pro${U+6F22}"
!endif
  FileClose $out
  FileOpen $9 "$EXEDIR\paths.txt" w
  FileWrite $9 "$EXEDIR\lists\appended.dat$\n"
  FileClose $9
SectionEnd
