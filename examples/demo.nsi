; A small installer that uses the plug-in: it finds which edition of Zivra
; the current user has registered and notes the answer beside itself.
Unicode false  ; the plug-in works on byte texts
!addplugindir /x86-ansi "${PLUGINDIR}"

Name "ZivraNsisPlugin demo"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

Section
  FileOpen $9 "$EXEDIR\demo-result.txt" w

  ; The first subkey of HKCU\Software whose name starts with "Zivra".
  ZivraNsisPlugin::QueryEditions "Zivra"
  Pop $0
  FileWrite $9 "QueryEditions $\"Zivra$\": $\"$0$\"$\r$\n"

  ZivraNsisPlugin::QueryEditions "zivra studio"
  Pop $0
  FileWrite $9 "QueryEditions $\"zivra studio$\": $\"$0$\"$\r$\n"

  ZivraNsisPlugin::QueryEditions "Nothing"
  Pop $0
  FileWrite $9 "QueryEditions $\"Nothing$\": $\"$0$\"$\r$\n"

  FileClose $9
SectionEnd
