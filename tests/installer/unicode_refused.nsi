; A Unicode script must not get this byte-text plug-in.
Unicode true
!include ZivraNsisPlugin.nsh
OutFile "${OUTFILE}"
Section
  ${ZivraQueryEditions} $0 "Zivra"
SectionEnd
