; ZivraNsisPlugin.nsh - macros for the ZivraNsisPlugin commands, so that a
; script never gets the order of the stack wrong.
;
;   !include ZivraNsisPlugin.nsh
;   ${ZivraWriteScrambled} "$APPDATA\Zivra\editions.dat" "Pro"
;   ${ZivraAppendScrambled} "$APPDATA\Zivra\editions.dat" "Studio"
;   ${ZivraQueryEditions} $0 "Zivra"
;
; The plug-in works on byte texts: the script must be built with
; Unicode false, placed before this include.

!ifndef ZIVRA_NSIS_PLUGIN_NSH
!define ZIVRA_NSIS_PLUGIN_NSH

!ifdef NSIS_UNICODE
  !error "ZivraNsisPlugin works on byte texts only: build this script with 'Unicode false'"
!endif

; Stores TEXT in the file PATH, scrambled under the path text PATH. Missing
; folders are created; an empty TEXT changes nothing.
!macro ZivraWriteScrambled PATH TEXT
  ZivraNsisPlugin::WriteScrambled `${PATH}` `${TEXT}`
!macroend
!define ZivraWriteScrambled `!insertmacro ZivraWriteScrambled`

; Adds " TEXT" to the file PATH unless TEXT already occurs in it.
!macro ZivraAppendScrambled PATH TEXT
  ZivraNsisPlugin::AppendScrambled `${PATH}` `${TEXT}`
!macroend
!define ZivraAppendScrambled `!insertmacro ZivraAppendScrambled`

; OUT receives the first subkey of HKCU\Software that starts with PREFIX,
; ASCII case ignored, or "" when there is none.
!macro ZivraQueryEditions OUT PREFIX
  ZivraNsisPlugin::QueryEditions `${PREFIX}`
  Pop ${OUT}
!macroend
!define ZivraQueryEditions `!insertmacro ZivraQueryEditions`

!endif ; ZIVRA_NSIS_PLUGIN_NSH
