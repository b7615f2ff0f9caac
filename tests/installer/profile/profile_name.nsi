; A user whose profile folder's name has no form in the ANSI code page: the
; plug-in under $APPDATA, under the profile's short name and under the
; all-users $APPDATA. Each line: the error flag after the command.
Name "profile_name"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!include "note.nsh"

Section
  FileOpen $out "$EXEDIR\profile_name.out" w
  ClearErrors
  ZivraNsisPlugin::WriteScrambled "$APPDATA\Zivra\appdata.dat" "Pro"
  !insertmacro Note "appdata"
!if ${NSIS_CHAR_SIZE} > 1
  System::Call 'kernel32::GetShortPathName(t "$APPDATA", t .r1, i ${NSIS_MAX_STRLEN}) i.r2'
  ClearErrors
  ZivraNsisPlugin::WriteScrambled "$1\Zivra\short.dat" "Pro"
  !insertmacro Note "short name"
  ClearErrors
  ZivraNsisPlugin::ReadScrambled "$1\Zivra\short.dat"
  Pop $0
  !insertmacro Note "short name, read [$0]"
!endif
  SetShellVarContext all
  ClearErrors
  ZivraNsisPlugin::WriteScrambled "$APPDATA\Zivra\all-${NSIS_CHAR_SIZE}.dat" "Pro"
  !insertmacro Note "all users"
  SetShellVarContext current
  FileClose $out
SectionEnd
