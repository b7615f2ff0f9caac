#!/usr/bin/env bash
# package_test.sh ZIP TARBALL WORK PREFIX PREFIX64: checks what the two
# archives of a release hold, then unpacks the zip over a copy of the NSIS
# installation, as a user does, and builds and runs an example for each
# target with plain makensis: no plug-in or include folder given. The
# 64-bit installer runs in the 64-bit prefix PREFIX64.
#   ZIP      ZivraNsisPlugin-VERSION.zip: the NSIS layout, Windows files
#            only, with the licence and the changes
#   TARBALL  zivra-scramble-VERSION-linux-x86_64.tar.gz: one folder of that
#            name with the Linux tool, the licence, the changes and the docs
set -euo pipefail
zip=$1 tarball=$2 work=$3 prefix=$4 prefix64=$5
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
source=$(cd "$here/../.." && pwd)
fail() { echo "package: $*" >&2; exit 1; }
version=$(basename "$zip" .zip)
version=${version#ZivraNsisPlugin-}
[ "$(basename "$tarball")" = "zivra-scramble-$version-linux-x86_64.tar.gz" ] ||
  fail "$(basename "$tarball") is not the Linux archive of version $version"
nsis_data=$(makensis -HDRINFO | tr ',' '\n' | sed -n 's/^PREFIX_DATA=//p')
rm -rf "$work" && mkdir -p "$work"

# The first bytes of a file as hex.
magic() { od -An -tx1 -N"$2" "$1" | tr -d ' \n'; }

# --- the zip: every file in a folder of the NSIS layout, every program a
# Windows one
mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
while IFS= read -r f; do
  case $f in
    Plugins/x86-ansi/* | Plugins/x86-unicode/* | Plugins/amd64-unicode/* | \
    Include/* | Examples/ZivraNsisPlugin/* | Docs/ZivraNsisPlugin/* | Bin/*) ;;
    *) fail "$f lies outside the NSIS layout" ;;
  esac
  case $f in
    Plugins/* | Bin/*)
      [ "$(magic "$work/zip/$f" 2)" = 4d5a ] || fail "$f is not a Windows program" ;;
  esac
done < <(cd "$work/zip" && find . -type f | sed 's,^\./,,' | sort)
for f in Plugins/x86-ansi/ZivraNsisPlugin.dll Plugins/x86-unicode/ZivraNsisPlugin.dll \
         Plugins/amd64-unicode/ZivraNsisPlugin.dll Include/ZivraNsisPlugin.nsh \
         Examples/ZivraNsisPlugin/write.nsi Examples/ZivraNsisPlugin/uninstall.nsi \
         Docs/ZivraNsisPlugin/README.md Bin/zivra-scramble.exe; do
  [ -f "$work/zip/$f" ] || fail "$f is missing from the zip"
done
for f in LICENSE CHANGELOG; do
  cmp -s "$source/$f" "$work/zip/Docs/ZivraNsisPlugin/$f" ||
    fail "the zip's Docs/ZivraNsisPlugin/$f is not the project's $f"
done

# --- the tarball: exactly its folder, and the tool in it runs here
folder=zivra-scramble-$version-linux-x86_64
listing=$(tar -tzf "$tarball" | sed 's,/$,,' | sort)
want=$(printf '%s\n' "$folder" "$folder/CHANGELOG" "$folder/LICENSE" \
         "$folder/README.md" "$folder/zivra-scramble" | sort)
[ "$listing" = "$want" ] || fail "the Linux archive holds
$listing
where it must hold
$want"
mkdir "$work/linux"
tar -xzf "$tarball" -C "$work/linux"
for f in LICENSE CHANGELOG; do
  cmp -s "$source/$f" "$work/linux/$folder/$f" ||
    fail "the Linux archive's $f is not the project's $f"
done
cmp -s "$work/zip/Docs/ZivraNsisPlugin/README.md" "$work/linux/$folder/README.md" ||
  fail "the two archives' README.md differ"
tool=$work/linux/$folder/zivra-scramble
# An ELF file for x86-64 (machine 0x3e), executable, that knows its version.
[ "$(magic "$tool" 4)" = 7f454c46 ] || fail "zivra-scramble is not a Linux program"
[ "$(od -An -tx1 -j18 -N2 "$tool" | tr -d ' \n')" = 3e00 ] ||
  fail "zivra-scramble is not built for x86-64"
[ -x "$tool" ] || fail "zivra-scramble is not executable"
[ "$("$tool" --version)" = "zivra-scramble $version" ] ||
  fail "zivra-scramble --version says $("$tool" --version)"

# --- the zip unpacked over NSIS
cp -r "$nsis_data" "$work/nsis"
(cd "$work/nsis" && unzip -qo "$zip")
# NSIS's default target first, then the other two.
for target in "" "Unicode false" "Target amd64-unicode"; do
  exe=$work/example-${target// /-}.exe
  NSISDIR=$work/nsis makensis -V2 ${target:+"-X$target"} "-DOUTFILE=$exe" \
    "$work/nsis/Examples/ZivraNsisPlugin/query_editions.nsi"
  if [ "$target" = "Target amd64-unicode" ]; then
    run=("$scripts/wine64-run.sh" "$prefix64")
  else
    run=("$scripts/wine-run.sh" "$prefix")
  fi
  # One installer at a time per prefix, as in run.sh.
  flock "${run[1]}.installers.lock" "${run[@]}" "$exe" /S
done
echo "package: $(basename "$zip") holds the NSIS layout for Windows and" \
  "$(basename "$tarball") the Linux tool; the zip unpacked over NSIS builds" \
  "and runs its example for every target"
