; What the checking scripts share: each check's line in the installer's
; .out file, opened into $out: the situation, then 1 when the error flag is
; set, 0 when it is clear.
Var out
!macro Note SITUATION
  StrCpy $R9 0
  IfErrors 0 +2
    StrCpy $R9 1
  FileWrite $out "${SITUATION}: $R9$\n"
!macroend
