; write.nsi - stores the edition a user bought in a scrambled settings file.
;
; Build with makensis once ZivraNsisPlugin is installed into NSIS (or give
; makensis -X"!addplugindir /x86-ansi <dist>/Plugins/x86-ansi" and
; -X"!addincludedir <dist>/Include").

Unicode false            ; the plug-in works on byte texts
!include ZivraNsisPlugin.nsh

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
  ${ZivraWriteScrambled} "$APPDATA\Zivra Example\settings.dat" "Pro"
  DetailPrint "Stored the edition in $APPDATA\Zivra Example\settings.dat"
SectionEnd
