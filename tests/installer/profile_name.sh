#!/usr/bin/env bash
# profile_name.sh DIST WORK: installers of both i686 targets run by a user
# whose profile folder, C:\users\Ωmega, has no form in code page 1252, in a
# prefix of its own made for that user. A Unicode installer must refuse
# $APPDATA and take the folder's short name; an ANSI installer's $APPDATA
# names another folder than the profile's; both reach the all-users
# $APPDATA.
set -euo pipefail
dist=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
prefix=$work/prefix
export USER=Ωmega LOGNAME=Ωmega LC_ALL=C.UTF-8
fail() { echo "profile_name ($target): $*" >&2; exit 1; }

for target in x86-unicode x86-ansi; do
  # What earlier runs left would pass for this one's.
  rm -rf "$prefix"/drive_c/users/*/AppData/Roaming/Zivra "$prefix/drive_c/ProgramData/Zivra"
  "$here/run.sh" "$target" "$dist" "$here/../../scripts/wine-run.sh" "$prefix" \
    "$work" "$here/profile/profile_name.nsi" </dev/null
  WINEPREFIX=$prefix wineserver -w
  users=$prefix/drive_c/users
  profile=$users/Ωmega/AppData/Roaming/Zivra
  [ -d "$users/Ωmega" ] || fail "the prefix has no profile folder C:\\users\\Ωmega"
  out=$(cat "$work/$target/profile_name/profile_name.out")
  case $target in
    x86-unicode)
      want=$'appdata: 1\nshort name: 0\nshort name, read [Pro]: 0\nall users: 0'
      [ "$out" = "$want" ] || fail "the installer reported"$'\n'"$out"
      [ -f "$profile/short.dat" ] || fail "the short name's file is not in the profile"
      found=$(find "$users" -name appdata.dat)
      [ -z "$found" ] || fail "a refused write left $found" ;;
    x86-ansi)
      [ "$out" = $'appdata: 0\nall users: 0' ] || fail "the installer reported"$'\n'"$out"
      [ ! -e "$profile/appdata.dat" ] || fail "\$APPDATA reached the real profile"
      found=$(find "$users" -path '*/AppData/Roaming/Zivra/appdata.dat')
      [ -n "$found" ] || fail "\$APPDATA's file is nowhere"
      echo "profile_name ($target): \$APPDATA wrote ${found#"$prefix"/}" ;;
  esac
  all=$(cd "$prefix/drive_c/ProgramData/Zivra" 2>/dev/null && ls || true)
  [ "$all" = "all-$( [ $target = x86-ansi ] && echo 1 || echo 2).dat" ] ||
    fail "the all-users \$APPDATA holds '$all'"
done
echo "profile_name: refused, a look-alike folder, and both ways out hold"
