; One file, beside the installer, appended to by installers of every
; target: each adds its own target's name and notes the path text it used
; and what the error flag said. A Unicode installer also tries a name that
; no ANSI code page here can hold, which must be refused.
!include ZivraNsisPlugin.nsh
Name "cross_target"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

Section
  StrCpy $8 "ok"
  ClearErrors
  ${ZivraAppendScrambled} "$EXEDIR\list.dat" "${TARGET}"
  ${ZivraAppendScrambled} "$EXEDIR\new\more.dat" "${TARGET}"
  ; A file name the harness chose, read as ANSI bytes (表.dat under code
  ; page 932, whose second byte is that of a backslash).
  FileOpen $9 "$EXEDIR\..\name.txt" r
  FileRead $9 $6
  FileClose $9
  ${ZivraAppendScrambled} "$EXEDIR\$6" "${TARGET}"
  IfErrors 0 +2
    StrCpy $8 "error"
  StrCpy $7 "-"
!ifdef NSIS_UNICODE
  ClearErrors
  ${ZivraWriteScrambled} "$EXEDIR\漢é.dat" "${TARGET}"
  StrCpy $7 "written"
  IfErrors 0 +2
    StrCpy $7 "refused"
!endif
  FileOpen $9 "$EXEDIR\${TARGET}.txt" w
  FileWrite $9 "$8$\n$7$\n$EXEDIR\list.dat"
  FileClose $9
SectionEnd
