#!/usr/bin/env bash
# vectors.sh TARGET DIST WINE_RUN PREFIX WORK VECTORS: every published
# scramble vector read back through ReadScrambled in a real installer. The
# harness writes an installer script that, for each vector, puts the
# scrambled bytes in a file named by the vector's path text (FileWriteByte),
# reads it with ReadScrambled and notes the result and the error flag; then
# it compares them with the plain bytes. A plain text that an installer
# string cannot hold whole (a NUL byte, or longer than 1023 bytes), or that
# is no text in code page 1252, must come back empty with the error flag
# set. The path texts are bytes in code page 1252, which is the code page
# of the prefix (C.UTF-8).
set -euo pipefail
target=$1 dist=$2 wine_run=$3 prefix=$4 work=$5 vectors=$6
work=$work/$target/vectors
rm -rf "$work" && mkdir -p "$work"
fail() { echo "vectors ($target): $*" >&2; exit 1; }

bytes() { [ "$1" = - ] && return; printf '%s' "$1" | sed 's/../\\x&/g' | xargs -0 printf '%b'; }
# Whether the bytes in hex are text in code page 1252: no control byte but
# tab, LF and CR, no 0x7F, none of the bytes 1252 leaves undefined.
is_text() {
  local hex=${1#-} i b
  for ((i = 0; i < ${#hex}; i += 2)); do
    b=$((16#${hex:i:2}))
    case $b in 9|10|13) continue ;; 127|129|141|143|144|157) return 1 ;; esac
    [ "$b" -ge 32 ] || return 1
  done
}
declare -A choose=([x86-ansi]="Unicode false" [x86-unicode]="Unicode true"
                   [amd64-unicode]="Target amd64-unicode")

script=$work/vectors.nsi
{
  printf '\xef\xbb\xbf'
  cat <<'NSI'
!include ZivraNsisPlugin.nsh
Name "vectors"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent
Section
  SetOutPath "$EXEDIR"
NSI
  n=0
  while IFS=$'\t' read -r path plain scrambled; do
    case $path in '#'*|-) continue ;; esac
    n=$((n + 1))
    # The path text in the script: its bytes in code page 1252, as UTF-8.
    text=$(bytes "$path" | iconv -f CP1252 -t UTF-8 | sed 's/\$/$$/g; s/"/$\\"/g')
    dir=$(dirname "$(bytes "$path" | iconv -f CP1252 -t UTF-8 | tr '\\' '/')")
    # makensis takes only full folder names; SetOutPath made $EXEDIR the
    # folder that relative path texts start from.
    case $dir in
      .|?:) ;;
      ?:/*) echo "  CreateDirectory \"${dir//\//\\}\"" ;;
      *) echo "  CreateDirectory \"\$EXEDIR\\${dir//\//\\}\"" ;;
    esac
    echo "  FileOpen \$9 \"$text\" w"
    if [ "$scrambled" != - ]; then
      for ((i = 0; i < ${#scrambled}; i += 2)); do
        echo "  FileWriteByte \$9 $((16#${scrambled:i:2}))"
      done
    fi
    echo "  FileClose \$9"
    echo "  ClearErrors"
    echo "  \${ZivraReadScrambled} \$0 \"$text\""
    echo "  StrCpy \$1 0"
    echo "  IfErrors 0 +2"
    echo "    StrCpy \$1 1"
    echo "  FileOpen \$9 \"\$EXEDIR\\v$n.out\" w"
    echo "  FileWrite \$9 \"\$0\""
    echo "  FileClose \$9"
    echo "  FileOpen \$9 \"\$EXEDIR\\v$n.flag\" w"
    echo "  FileWrite \$9 \"\$1\""
    echo "  FileClose \$9"
    echo "  Delete \"$text\""
  done < "$vectors"
  echo "SectionEnd"
} > "$script"

makensis -V2 "-X${choose[$target]}" "-X!addplugindir /$target $dist/Plugins/$target" \
  "-X!addincludedir $dist/Include" "-DOUTFILE=$work/vectors.exe" "$script"
flock "$prefix.installers.lock" "$wine_run" "$prefix" "$work/vectors.exe" /S ||
  fail "the installer exited with $?"

n=0 whole=0 refused=0
while IFS=$'\t' read -r path plain scrambled; do
  case $path in '#'*|-) continue ;; esac
  n=$((n + 1))
  bytes "$plain" > "$work/v$n.want"
  length=$(stat -c %s "$work/v$n.want")
  if [ "$length" -ge 1024 ] || ! is_text "$plain"; then
    [ "$(cat "$work/v$n.flag")" = 1 ] && [ ! -s "$work/v$n.out" ] ||
      fail "vector $n ($length bytes, not text for a string) came back as $(od -An -tx1 "$work/v$n.out" | head -c 60)"
    refused=$((refused + 1))
  else
    [ "$(cat "$work/v$n.flag")" = 0 ] || fail "vector $n set the error flag"
    cmp -s "$work/v$n.want" "$work/v$n.out" ||
      fail "vector $n read $(od -An -tx1 "$work/v$n.out") for $(od -An -tx1 "$work/v$n.want")"
    whole=$((whole + 1))
  fi
done < "$vectors"
echo "vectors ($target): $whole read back whole, $refused refused as they must be, of $n with a path"
