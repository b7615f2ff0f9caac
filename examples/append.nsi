; append.nsi - keeps a scrambled list of the components a user installed.
; Each text is added once; installing a component again adds nothing.

Unicode false
!include ZivraNsisPlugin.nsh
!include LogicLib.nsh

!ifndef OUTFILE
  !define OUTFILE "append-example.exe"
!endif
Name "ZivraNsisPlugin append example"
OutFile "${OUTFILE}"
RequestExecutionLevel user

!define LIST "$APPDATA\Zivra Example\editions.dat"

Section "Core"
  ${ZivraAppendScrambled} "${LIST}" "core"
SectionEnd

Section "Studio tools"
  ${ZivraAppendScrambled} "${LIST}" "studio"
SectionEnd

Section "Core again"
  ; Already in the list: the file is left as it is.
  ${ZivraAppendScrambled} "${LIST}" "core"
  ${If} ${FileExists} "${LIST}"
    DetailPrint "The list now reads ' core studio', scrambled."
  ${EndIf}
SectionEnd
