; What Diagnose says of each cause an installer can set up, with the path
; shown as <F> (the files folder): one line per situation, the pushed line
; and the error flag, which Diagnose leaves clear. Diagnose changes nothing:
; diagnose.check looks at what the files folder holds afterwards.
;
; Run with /HOLD, the installer instead keeps another installer's command
; on big.dat going (each AppendScrambled holds the file's lock while it reads
; the whole file) until stop is there, so that the first run sees "locked".
!include ZivraNsisPlugin.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
Name "diagnose"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

; Notes the line Diagnose gives for PATH and TEXT.
!macro Look SITUATION PATH TEXT
  ClearErrors
  ${ZivraDiagnose} $0 "${PATH}" "${TEXT}"
  !insertmacro Note "${SITUATION}"
  ${WordReplace} "$0" "$R0" "<F>" "+" $1
  FileWrite $out "  [$1]$\n"
!macroend

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} "$0" "/HOLD" $1
  IfErrors done
  StrCpy $R0 "$EXEDIR\files"
  StrCpy $2 0
  FileOpen $9 "$R0\holding" w
  FileClose $9
  ${Do}
    ZivraNsisPlugin::AppendScrambled "$R0\big.dat" "x"
    IntOp $2 $2 + 1
    ${If} ${FileExists} "$R0\stop"
    ${OrIf} $2 >= 2000
      ${Break}
    ${EndIf}
  ${Loop}
  Delete "$R0\holding"
  Quit
done:
FunctionEnd

Section
  StrCpy $R0 "$EXEDIR\files"
  CreateDirectory "$R0\folder"
  FileOpen $out "$EXEDIR\diagnose.out" w

  ${ZivraAddScrambled} "$R0\list.dat" "Pro"
  !insertmacro Look "a list" "$R0\list.dat" "Studio"
  !insertmacro Look "a missing file" "$R0\new\new.dat" "Pro"
  !insertmacro Look "a TEXT with a space" "$R0\list.dat" "Zivra Studio"
  !insertmacro Look "an empty TEXT" "$R0\list.dat" ""
  !insertmacro Look "a device name" "$R0\CON\f.dat" "Pro"
  !insertmacro Look "a name Windows reads as another" "$R0\list2.dat." "Pro"
  FileOpen $9 "$R0\plain.dat" w
  FileClose $9
  !insertmacro Look "a file in a folder's place" "$R0\plain.dat\sub\f.dat" "Pro"
  !insertmacro Look "a folder in the way" "$R0\folder" "Pro"

  ${ZivraAddScrambled} "$R0\ro.dat" "Pro"
  SetFileAttributes "$R0\ro.dat" READONLY
  !insertmacro Look "a read-only file" "$R0\ro.dat" "Max"
  SetFileAttributes "$R0\ro.dat" NORMAL

  ${ZivraAddScrambled} "$R0\held.dat" "Pro"
  FileOpen $8 "$R0\held.dat" a
  !insertmacro Look "a file held open" "$R0\held.dat" "Max"
  FileClose $8

  ; One list of 64 bytes, looked at through another spelling of its path.
  ${ZivraWriteScrambled} "$R0\spelt.dat" " Pro Studio Ultimate Enterprise Home Max Basic Plus Lite Trial"
  !insertmacro Look "another spelling" "$R0\folder\..\spelt.dat" "Max"

  ; Another installer's command holding the lock of a 32 MB file.
  FileOpen $9 "$R0\big.dat" w
  FileSeek $9 33554431 SET
  FileWriteByte $9 0
  FileClose $9
  ExecShell "open" "$EXEPATH" "/S /HOLD"
  StrCpy $2 0
  ${DoUntil} ${FileExists} "$R0\holding"
    Sleep 50
    IntOp $2 $2 + 1
    ${IfThen} $2 >= 400 ${|} ${Break} ${|}
  ${Loop}
  StrCpy $2 0
  ${Do}
    ${ZivraDiagnose} $0 "$R0\big.dat" "Max"
    StrCpy $3 $0 7
    IntOp $2 $2 + 1
    ${If} $3 == "locked:"
    ${OrIf} $2 >= 500
      ${Break}
    ${EndIf}
  ${Loop}
  ClearErrors
  ${WordReplace} "$0" "$R0" "<F>" "+" $1
  !insertmacro Note "a lock another installer holds"
  FileWrite $out "  [$1]$\n"
  FileOpen $9 "$R0\stop" w
  FileClose $9
  StrCpy $2 0
  ${DoWhile} ${FileExists} "$R0\holding"
    Sleep 50
    IntOp $2 $2 + 1
    ${IfThen} $2 >= 600 ${|} ${Break} ${|}
  ${Loop}
  Delete "$R0\stop"
  Delete "$R0\big.dat"
  FileClose $out
SectionEnd
