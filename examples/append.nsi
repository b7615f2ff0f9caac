; append.nsi - keeps a scrambled list of the components a user installed.
; Each text is added once; installing a component again adds nothing.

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
  ClearErrors
  ${ZivraAppendScrambled} "${LIST}" "core"
  ${If} ${Errors}
    Abort "Could not add core to ${LIST}"
  ${EndIf}
SectionEnd

Section "Studio tools"
  ${ZivraAppendScrambled} "${LIST}" "studio"
SectionEnd

Section "Core again"
  ; Already in the list: the file is left as it is, and that is success.
  ClearErrors
  ${ZivraAppendScrambled} "${LIST}" "core"
  ${ZivraReadScrambled} $0 "${LIST}"
  ${IfNot} ${Errors}
    DetailPrint "The list now reads '$0'."
  ${EndIf}
SectionEnd
