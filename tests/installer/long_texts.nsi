; Texts longer than the installer's strings, in a standard NSIS build: cut
; to 1023 characters before the plug-in sees them and stored as they came;
; a list that outgrows the string size can no longer be read through one,
; but is still appended to.
!include ZivraNsisPlugin.nsh
!include LogicLib.nsh
Name "long_texts"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

Section
  FileOpen $out "$EXEDIR\long_texts.out" w
  FileWrite $out "string size ${NSIS_MAX_STRLEN}$\n"

  ; Built past the string size at run time: 10 characters doubled 8 times.
  StrCpy $1 "0123456789"
  ${For} $2 1 8
    StrCpy $1 "$1$1"
  ${Next}
  StrLen $3 $1
  ClearErrors
  ${ZivraWriteScrambled} "$EXEDIR\built.dat" $1
  !insertmacro Note "write a text built to $3 characters"
  ClearErrors
  ${ZivraReadScrambled} $4 "$EXEDIR\built.dat"
  StrLen $5 $4
  StrCmp $4 $1 +2
    StrCpy $5 "$5, not the text written"
  !insertmacro Note "read it back, $5 characters"

  ; Written out in the script: 1500 characters.
  ClearErrors
  ZivraNsisPlugin::WriteScrambled "$EXEDIR\literal.dat" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
  !insertmacro Note "write a literal of 1500 characters"

  ; Eleven entries of 102 bytes and their spaces: 1133 bytes in all.
  ${For} $2 10 20
    ${ZivraAppendScrambled} "$EXEDIR\list.dat" "$20123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
  ${Next}
  ClearErrors
  ${ZivraReadScrambled} $0 "$EXEDIR\list.dat"
  !insertmacro Note "read a list of 1133 bytes [$0]"
  ClearErrors
  ${ZivraAppendScrambled} "$EXEDIR\list.dat" "last"
  !insertmacro Note "append to it"
  ClearErrors
  ${ZivraAppendScrambled} "$EXEDIR\list.dat" "150123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
  !insertmacro Note "append an entry it holds"
  FileClose $out
  FileOpen $9 "$EXEDIR\folder.txt" w
  FileWrite $9 "$EXEDIR"
  FileClose $9
SectionEnd
