; QueryEditions in a real installer: keys made by the script itself.
!include ZivraNsisPlugin.nsh
Name "query_editions"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

Section
  WriteRegStr HKCU "Software\ZvInstallerStudio" "" ""
  WriteRegStr HKCU "Software\ZvInstallerHome" "" ""
  FileOpen $9 "$EXEDIR\query_editions.out" w

  ${ZivraQueryEditions} $0 "zvinstallerst"
  FileWrite $9 "[$0]$\n"

  ${ZivraQueryEditions} $0 "ZvInstallerNone"
  FileWrite $9 "[$0]$\n"

  ; Entries the command does not pop stay for the script.
  Push "kept"
  ZivraNsisPlugin::QueryEditions "ZVINSTALLERHOME"
  Pop $0
  Pop $1
  FileWrite $9 "[$0][$1]$\n"

  FileClose $9
  DeleteRegKey HKCU "Software\ZvInstallerStudio"
  DeleteRegKey HKCU "Software\ZvInstallerHome"
SectionEnd
