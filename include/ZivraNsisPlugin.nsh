; ZivraNsisPlugin.nsh - macros for the ZivraNsisPlugin commands, so that a
; script never gets the order of the stack wrong.
;
;   !include ZivraNsisPlugin.nsh
;   ${ZivraWriteScrambled} "$APPDATA\Zivra\editions.dat" "Pro"
;   ${ZivraAppendScrambled} "$APPDATA\Zivra\editions.dat" "Studio"
;   ${ZivraReadScrambled} $0 "$APPDATA\Zivra\editions.dat"
;   ${ZivraQueryEditions} $0 "Zivra"
;
; Every target works: x86-unicode (NSIS's default), x86-ansi and
; amd64-unicode, and all three read and write the same files. A command
; that fails sets the error flag: ClearErrors before it, IfErrors after.

!ifndef ZIVRA_NSIS_PLUGIN_NSH
!define ZIVRA_NSIS_PLUGIN_NSH

; Stores TEXT in the file PATH, scrambled under the path text PATH. Missing
; folders are created. Sets the error flag unless the file holds TEXT
; afterwards (an empty TEXT writes nothing and sets it too).
!macro ZivraWriteScrambled PATH TEXT
  ZivraNsisPlugin::WriteScrambled `${PATH}` `${TEXT}`
!macroend
!define ZivraWriteScrambled `!insertmacro ZivraWriteScrambled`

; Adds " TEXT" to the file PATH unless TEXT already occurs in it. Sets the
; error flag when the file cannot be read whole or written.
!macro ZivraAppendScrambled PATH TEXT
  ZivraNsisPlugin::AppendScrambled `${PATH}` `${TEXT}`
!macroend
!define ZivraAppendScrambled `!insertmacro ZivraAppendScrambled`

; OUT receives the plain content of the file PATH, or "" with the error
; flag set when the file is missing, cannot be read, or its content does
; not fit an NSIS string whole.
!macro ZivraReadScrambled OUT PATH
  ZivraNsisPlugin::ReadScrambled `${PATH}`
  Pop ${OUT}
!macroend
!define ZivraReadScrambled `!insertmacro ZivraReadScrambled`

; OUT receives the first subkey of HKCU\Software that starts with PREFIX,
; ASCII case ignored, or "" when there is none. Sets the error flag when
; the registry cannot be read.
!macro ZivraQueryEditions OUT PREFIX
  ZivraNsisPlugin::QueryEditions `${PREFIX}`
  Pop ${OUT}
!macroend
!define ZivraQueryEditions `!insertmacro ZivraQueryEditions`

!endif ; ZIVRA_NSIS_PLUGIN_NSH
