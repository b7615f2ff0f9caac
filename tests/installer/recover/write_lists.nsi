; Writes scrambled lists as an installer does: lists.txt beside the
; installer holds pairs of lines, a path text and the content to write
; there, in the ANSI code page.
!include ZivraNsisPlugin.nsh
Name "write_lists"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!macro ChopNewline VAR
  StrCpy $8 ${VAR} 1 -1
  StrCmp $8 "$\n" 0 +2
    StrCpy ${VAR} ${VAR} -1
  StrCpy $8 ${VAR} 1 -1
  StrCmp $8 "$\r" 0 +2
    StrCpy ${VAR} ${VAR} -1
!macroend

Section
  FileOpen $9 "$EXEDIR\lists.txt" r
  next:
    ClearErrors
    FileRead $9 $0
    IfErrors done
    FileRead $9 $1
    !insertmacro ChopNewline $0
    !insertmacro ChopNewline $1
    ClearErrors
    ${ZivraWriteScrambled} $0 $1
    IfErrors 0 next
      Abort "could not write $0"
  done:
  FileClose $9
SectionEnd
