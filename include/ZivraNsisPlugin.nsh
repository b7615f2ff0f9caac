; ZivraNsisPlugin.nsh - macros for the ZivraNsisPlugin commands, so that a
; script never gets the order of the stack wrong.
;
;   !include ZivraNsisPlugin.nsh
;   ${ZivraWriteScrambled} "$APPDATA\Zivra\editions.dat" "Pro"
;   ${ZivraAppendScrambled} "$APPDATA\Zivra\editions.dat" "Studio"
;   ${ZivraAddScrambled} "$APPDATA\Zivra\editions.dat" "Pro"
;   ${ZivraRemoveScrambled} "$APPDATA\Zivra\editions.dat" "Pro"
;   ${ZivraReadScrambled} $0 "$APPDATA\Zivra\editions.dat"
;   ${ZivraQueryEditions} $0 "Zivra"
;   ${ZivraDiagnose} $0 "$APPDATA\Zivra\editions.dat" "Pro"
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

; The file PATH as a list of entries separated by spaces: an entry equal to
; TEXT starts at the content's start or after a space and ends at its end
; or before a space, so "Pro" is no entry of " Professional". A TEXT that is
; empty or begins or ends with a space is refused with the error flag set,
; and nothing changes.

; Adds " TEXT" to the file PATH unless TEXT is already an entry of it.
; Missing folders and file are created. Sets the error flag when the file
; cannot be read whole or written.
!macro ZivraAddScrambled PATH TEXT
  ZivraNsisPlugin::AddScrambled `${PATH}` `${TEXT}`
!macroend
!define ZivraAddScrambled `!insertmacro ZivraAddScrambled`

; Removes every entry equal to TEXT from the file PATH, each with one space;
; deletes the file when no entry is left (its folders stay). A missing file
; or an absent entry changes nothing and is no error. Sets the error flag
; when the file cannot be read whole or rewritten.
!macro ZivraRemoveScrambled PATH TEXT
  ZivraNsisPlugin::RemoveScrambled `${PATH}` `${TEXT}`
!macroend
!define ZivraRemoveScrambled `!insertmacro ZivraRemoveScrambled`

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

; OUT receives one line that says what stands in the way of reading the
; list PATH and adding or removing TEXT: "" when nothing does, else a
; reason word, a colon and a sentence naming the path, such as
; "readonly: C:\...\editions.dat is read-only". It looks and changes
; nothing, so a script calls it after a command that set the error flag.
!macro ZivraDiagnose OUT PATH TEXT
  ZivraNsisPlugin::Diagnose `${PATH}` `${TEXT}`
  Pop ${OUT}
!macroend
!define ZivraDiagnose `!insertmacro ZivraDiagnose`

!endif ; ZIVRA_NSIS_PLUGIN_NSH
