; Texts of the system's code page, read as its bytes from files beside the
; installer's folder: two entries added to a list with a third, the list
; read back, and two QueryEditions prefixes. Each answer goes to
; result.txt, as the code page's bytes in a byte installer and as UTF-16
; in a Unicode one, with the error flag after it.
!include ZivraNsisPlugin.nsh
Name "code_pages"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

Var out
!macro Result TEXT
  StrCpy $R9 0
  IfErrors 0 +2
    StrCpy $R9 1
!ifdef NSIS_UNICODE
  FileWriteUTF16LE $out "${TEXT}: $R9$\n"
!else
  FileWrite $out "${TEXT}: $R9$\n"
!endif
!macroend

!macro ReadText NAME VAR
  FileOpen $9 "$EXEDIR\..\${NAME}.txt" r
  FileRead $9 ${VAR}
  FileClose $9
!macroend

Section
  !insertmacro ReadText a $1
  !insertmacro ReadText b $2
  !insertmacro ReadText p1 $3
  !insertmacro ReadText p2 $4
  StrCpy $R0 "$EXEDIR\list.dat"
  FileOpen $out "$EXEDIR\result.txt" w
  ClearErrors
  ${ZivraAddScrambled} "$R0" "$1"
  !insertmacro Result "add [$1]"
  ClearErrors
  ${ZivraAddScrambled} "$R0" "$2"
  !insertmacro Result "add [$2]"
  ClearErrors
  ${ZivraAddScrambled} "$R0" "Pro"
  !insertmacro Result "add [Pro]"
  ClearErrors
  ${ZivraReadScrambled} $0 "$R0"
  !insertmacro Result "read [$0]"
  ClearErrors
  ${ZivraQueryEditions} $0 "$3"
  !insertmacro Result "query [$3] [$0]"
  ClearErrors
  ${ZivraQueryEditions} $0 "$4"
  !insertmacro Result "query [$4] [$0]"
  FileClose $out
  FileOpen $9 "$EXEDIR\path.txt" w
  FileWrite $9 "$R0"
  FileClose $9
SectionEnd
