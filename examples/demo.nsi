; The demo installer: all three commands on a user's machine. It notes what
; it did beside itself, for demo.sh to print.
!include ZivraNsisPlugin.nsh

Name "ZivraNsisPlugin demo"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!define LIST "$APPDATA\Zivra\editions.dat"

Section
  FileOpen $9 "$EXEDIR\demo-result.txt" w

  ${ZivraQueryEditions} $0 "Zivra"
  FileWrite $9 "QueryEditions $\"Zivra$\" -> $\"$0$\"$\r$\n"
  ${ZivraQueryEditions} $1 "zivra studio"
  FileWrite $9 "QueryEditions $\"zivra studio$\" -> $\"$1$\"$\r$\n"
  ${ZivraQueryEditions} $2 "Nothing"
  FileWrite $9 "QueryEditions $\"Nothing$\" -> $\"$2$\"$\r$\n"

  ${ZivraWriteScrambled} "${LIST}" "Pro"
  FileWrite $9 "WriteScrambled ${LIST} $\"Pro$\"$\r$\n"
  ${ZivraAppendScrambled} "${LIST}" "$1"
  FileWrite $9 "AppendScrambled ${LIST} $\"$1$\"$\r$\n"
  ${ZivraAppendScrambled} "${LIST}" "Pro"
  FileWrite $9 "AppendScrambled ${LIST} $\"Pro$\" (already there)$\r$\n"

  FileClose $9
  FileOpen $9 "$EXEDIR\demo-pathtext.txt" w
  FileWrite $9 "${LIST}"
  FileClose $9
SectionEnd
