; query_editions.nsi - finds which edition of Zivra the user has registered
; under HKCU\Software (a key named like "Zivra Studio 2026") and records it.

!include ZivraNsisPlugin.nsh
!include LogicLib.nsh

!ifndef OUTFILE
  !define OUTFILE "query-editions-example.exe"
!endif
Name "ZivraNsisPlugin QueryEditions example"
OutFile "${OUTFILE}"
RequestExecutionLevel user

Section
  ; $0 gets the first subkey of HKCU\Software whose name starts with
  ; "Zivra", ASCII case ignored, or "" when there is none.
  ClearErrors
  ${ZivraQueryEditions} $0 "Zivra"
  ${If} ${Errors}
    DetailPrint "The registry could not be read."
  ${EndIf}
  ${If} $0 == ""
    DetailPrint "No edition of Zivra is registered for this user."
    StrCpy $0 "none"
  ${Else}
    DetailPrint "Found $0."
  ${EndIf}
  ${ZivraWriteScrambled} "$APPDATA\Zivra Example\found.dat" "$0"
SectionEnd
