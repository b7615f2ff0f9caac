; uninstall.nsi - an edition that adds itself to a shared, scrambled list of
; installed editions, and whose uninstaller takes it out again: it reads the
; list, removes " Pro" from it, writes the rest back, and deletes the file
; when no edition is left.

!include ZivraNsisPlugin.nsh
!include LogicLib.nsh
!include WordFunc.nsh

!ifndef OUTFILE
  !define OUTFILE "uninstall-example.exe"
!endif
Name "ZivraNsisPlugin uninstall example"
OutFile "${OUTFILE}"
RequestExecutionLevel user
; No spaces: an uninstaller run as "uninstall.exe /S _?=DIR" takes DIR
; from the rest of its command line.
InstallDir "$LOCALAPPDATA\ZivraExamplePro"

!define LIST "$APPDATA\Zivra Example\installed.dat"

Section "Pro"
  SetOutPath "$INSTDIR"
  ClearErrors
  ${ZivraAppendScrambled} "${LIST}" "Pro"
  ${If} ${Errors}
    Abort "Could not add Pro to ${LIST}"
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"
SectionEnd

Section "Uninstall"
  ClearErrors
  ${ZivraReadScrambled} $0 "${LIST}"
  ${If} ${Errors}
    DetailPrint "No list of editions to update."
  ${Else}
    ; " Pro" is this edition's entry: the rest stays as it was.
    ${WordReplace} "$0" " Pro" "" "+" $1
    ${If} $1 == ""
      Delete "${LIST}"
      RMDir "$APPDATA\Zivra Example"
    ${Else}
      ClearErrors
      ${ZivraWriteScrambled} "${LIST}" "$1"
      ${If} ${Errors}
        DetailPrint "Could not update ${LIST}."
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
