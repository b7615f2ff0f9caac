; A literal with a backtick in a macro's argument: the include quotes its
; arguments with backticks, so the command gets other arguments than the
; script wrote, and makensis says nothing (backtick.check compiles this
; script with -WX). Passed through a variable, the text arrives whole.
!include ZivraNsisPlugin.nsh
Name "backtick"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

Section
  StrCpy $R0 "$EXEDIR\files"
  CreateDirectory "$R0"
  FileOpen $9 "$EXEDIR\backtick.out" w
  Push "below"
  ${ZivraWriteScrambled} "$R0\literal.dat" "a`b"
  ${ZivraReadScrambled} $0 "$R0\literal.dat"
  Pop $1
  FileWrite $9 "literal: [$0] then [$1]$\n"
  StrCpy $2 "a`b"
  ${ZivraWriteScrambled} "$R0\variable.dat" $2
  ${ZivraReadScrambled} $0 "$R0\variable.dat"
  FileWrite $9 "variable: [$0]$\n"
  FileClose $9
SectionEnd
