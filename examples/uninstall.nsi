; uninstall.nsi - an edition that adds itself to a shared, scrambled list of
; installed editions, and whose uninstaller takes it out again. AddScrambled
; and RemoveScrambled work on whole entries, under the file's lock: "Pro"
; stays apart from "Professional", and an installer of another edition that
; adds itself at the same moment loses nothing. The last edition's removal
; deletes the file.
;
; Another edition builds the same script with makensis /DEDITION=Professional.

!include ZivraNsisPlugin.nsh
!include LogicLib.nsh

!ifndef EDITION
  !define EDITION "Pro"
!endif
!ifndef OUTFILE
  !define OUTFILE "uninstall-example.exe"
!endif
Name "ZivraNsisPlugin uninstall example (${EDITION})"
OutFile "${OUTFILE}"
RequestExecutionLevel user
; No spaces: an uninstaller run as "uninstall.exe /S _?=DIR" takes DIR
; from the rest of its command line.
InstallDir "$LOCALAPPDATA\ZivraExample${EDITION}"

; The installer and the uninstaller must pass the very same path text: the
; text is the file's key. Both keep NSIS's default SetShellVarContext
; (current), so $APPDATA names the same folder in each; an installer that
; switches to "all" must do so in its uninstaller too.
!define LIST "$APPDATA\Zivra Example\installed.dat"

Section "${EDITION}"
  SetOutPath "$INSTDIR"
  ClearErrors
  ${ZivraAddScrambled} "${LIST}" "${EDITION}"
  ${If} ${Errors}
    Abort "Could not add ${EDITION} to ${LIST}"
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"
SectionEnd

Section "Uninstall"
  ClearErrors
  ; A missing list or an absent entry is no error; the file goes with the
  ; last entry. Its folder stays: another edition's installer may be adding
  ; itself at this moment, into that folder.
  ${ZivraRemoveScrambled} "${LIST}" "${EDITION}"
  ${If} ${Errors}
    DetailPrint "Could not update ${LIST}."
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
