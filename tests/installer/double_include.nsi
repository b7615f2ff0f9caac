; Including the macros twice is harmless.
!include ZivraNsisPlugin.nsh
!include ZivraNsisPlugin.nsh
Name "double_include"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent
Section
  ${ZivraQueryEditions} $0 "NoSuchPrefixAnywhere"
  FileOpen $9 "$EXEDIR\double_include.out" w
  FileWrite $9 "[$0]"
  FileClose $9
SectionEnd
