; The commands under each of NSIS's ways of unloading a plug-in: the default
; (unloaded after every call), /NOUNLOAD and SetPluginUnload alwaysoff (kept
; loaded). Each line notes whether the DLL is loaded after the call; the
; list shows that every call counted, whichever way it ran.
Name "unloading"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

Var out
!macro Note SITUATION
  StrCpy $R9 0
  IfErrors 0 +2
    StrCpy $R9 1
  System::Call 'kernel32::GetModuleHandle(t "ZivraNsisPlugin.dll") p.r8'
  StrCpy $R8 "loaded"
  StrCmp $8 0 0 +2
    StrCpy $R8 "not loaded"
  FileWrite $out "${SITUATION}: error $R9, $R8$\n"
!macroend

Section
  StrCpy $R0 "$EXEDIR\list.dat"
  FileOpen $out "$EXEDIR\unloading.out" w
  ClearErrors
  ZivraNsisPlugin::WriteScrambled "$R0" "a"
  !insertmacro Note "default"
  ClearErrors
  ZivraNsisPlugin::AppendScrambled /NOUNLOAD "$R0" "b"
  !insertmacro Note "/NOUNLOAD"
  ClearErrors
  ZivraNsisPlugin::AppendScrambled /NOUNLOAD "$R0" "c"
  !insertmacro Note "/NOUNLOAD, loaded before"
  ClearErrors
  ZivraNsisPlugin::AppendScrambled "$R0" "d"
  !insertmacro Note "default, loaded before"
  Call KeptLoaded
  ZivraNsisPlugin::ReadScrambled "$R0"
  Pop $0
  FileWrite $out "[$0]$\n"
  FileClose $out
SectionEnd

SetPluginUnload alwaysoff
Function KeptLoaded
  ClearErrors
  ZivraNsisPlugin::AppendScrambled "$R0" "e"
  !insertmacro Note "alwaysoff"
  ClearErrors
  ZivraNsisPlugin::QueryEditions "ZvNoSuchEditionAnywhere"
  Pop $1
  !insertmacro Note "alwaysoff, query [$1]"
  ClearErrors
  ZivraNsisPlugin::AppendScrambled "$R0" "b"
  !insertmacro Note "alwaysoff, present"
FunctionEnd
