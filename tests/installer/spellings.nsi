; A list written under one spelling of its path and changed through
; others that Windows opens as the same file: each spelling is another
; key, its content no text, and every command leaves the file as it was
; and sets the error flag (spellings.check compares the bytes). Under its
; own spelling the list reads and grows as before.
!include ZivraNsisPlugin.nsh
!include LogicLib.nsh
Name "spellings"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

!macro Through SPELLING SITUATION
  ClearErrors
  ${ZivraAddScrambled} "${SPELLING}" "Max"
  !insertmacro Note "Add through ${SITUATION}"
  ClearErrors
  ${ZivraRemoveScrambled} "${SPELLING}" "Professional"
  !insertmacro Note "Remove through ${SITUATION}"
  ClearErrors
  ${ZivraAppendScrambled} "${SPELLING}" "Max"
  !insertmacro Note "Append through ${SITUATION}"
  ClearErrors
  ${ZivraReadScrambled} $0 "${SPELLING}"
  !insertmacro Note "Read through ${SITUATION} [$0]"
!macroend

Section
  StrCpy $R0 "$EXEDIR\w"
  CreateDirectory "$R0"
  FileOpen $out "$EXEDIR\spellings.out" w
  StrCpy $R1 "$R0\editions-list.dat"
  ClearErrors
  ${ZivraAddScrambled} "$R1" "Professional"
  ${ZivraAddScrambled} "$R1" "Studio"
  ${ZivraAddScrambled} "$R1" "Ultimate"
  ${ZivraAddScrambled} "$R1" "Enterprise"
  ${ZivraAddScrambled} "$R1" "Home"
  ; Long enough that no other spelling's keystream reads it as text, but
  ; for a chance far below one in a million.
  ${ZivraAddScrambled} "$R1" "Premium"
  ${ZivraAddScrambled} "$R1" "Standard"
  ${ZivraAddScrambled} "$R1" "Business"
  ${ZivraAddScrambled} "$R1" "Education"
  ${ZivraAddScrambled} "$R1" "Developer"
  !insertmacro Note "the list written"
  CopyFiles /SILENT "$R1" "$R0\before.bak"
  ; The file's short 8.3 name, where the drive gives one.
  System::Call 'kernel32::GetShortPathName(t "$R1", t .r1, i ${NSIS_MAX_STRLEN}) i.r2'
  StrCpy $3 0
  ${If} $2 != 0
  ${AndIf} $1 != $R1
    StrCpy $3 1
  ${EndIf}
  FileWrite $out "a short name: $3$\n"
  !insertmacro Through "$R0\..\w\editions-list.dat" "\..\"
  !insertmacro Through "$R0\.\editions-list.dat" "\.\"
  !insertmacro Through "$R0\\editions-list.dat" "a doubled separator"
  !insertmacro Through "$R1." "a trailing dot"
  !insertmacro Through "$R1 " "a trailing space"
  !insertmacro Through "$1" "the short name"
  CopyFiles /SILENT "$R1" "$R0\after.bak"
  ClearErrors
  ${ZivraReadScrambled} $0 "$R1"
  !insertmacro Note "Read [$0]"
  ClearErrors
  ${ZivraAddScrambled} "$R1" "Max"
  ${ZivraReadScrambled} $0 "$R1"
  !insertmacro Note "Add Max [$0]"
  FileClose $out
SectionEnd
