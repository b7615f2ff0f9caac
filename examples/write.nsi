; write.nsi - stores the edition a user bought in a scrambled settings file.
;
; Build with makensis once ZivraNsisPlugin is installed into NSIS, or give
; makensis the release's folders, one plug-in folder for each target:
;   -X"!addplugindir /x86-unicode <dist>/Plugins/x86-unicode"
;   -X"!addplugindir /x86-ansi <dist>/Plugins/x86-ansi"
;   -X"!addplugindir /amd64-unicode <dist>/Plugins/amd64-unicode"
;   -X"!addincludedir <dist>/Include"

!include ZivraNsisPlugin.nsh
!include LogicLib.nsh

!ifndef OUTFILE
  !define OUTFILE "write-example.exe"
!endif
Name "ZivraNsisPlugin write example"
OutFile "${OUTFILE}"
RequestExecutionLevel user

Section
  ; Missing folders are created. The file holds "Pro", scrambled with a key
  ; made from this very path text: read it back with the same text (ASCII
  ; case and slash direction do not matter).
  ClearErrors
  ${ZivraWriteScrambled} "$APPDATA\Zivra Example\settings.dat" "Pro"
  ${If} ${Errors}
    ; The file is in use, or a folder on the path cannot be made.
    Abort "Could not store the edition in $APPDATA\Zivra Example\settings.dat"
  ${EndIf}
  DetailPrint "Stored the edition in $APPDATA\Zivra Example\settings.dat"
SectionEnd
