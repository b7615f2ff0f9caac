# Sourced by cross_target.sh and code_pages.sh, after they set dist, work,
# prefix, prefix64 and here (their own folder): the scripts' folder, the
# release's Linux tool, a fresh work folder, fail, one script built for
# every target, and the wine that runs each target's installer.
scripts=$(cd "$here/../../scripts" && pwd)
tool=$dist/zivra-scramble-linux-x86_64/zivra-scramble
rm -rf "$work" && mkdir -p "$work"
fail() { echo "$(basename "$0" .sh): $*" >&2; exit 1; }
targets=(x86-ansi x86-unicode amd64-unicode)
declare -A choose=([x86-ansi]="Unicode false" [x86-unicode]="Unicode true"
                   [amd64-unicode]="Target amd64-unicode")

# build_all SCRIPT: SCRIPT as $work/TARGET.exe for each target, with TARGET
# defined as the target's name.
build_all() {
  local t
  for t in "${targets[@]}"; do
    makensis -V2 "-X${choose[$t]}" "-X!addplugindir /$t $dist/Plugins/$t" \
      "-X!addincludedir $dist/Include" "-DTARGET=$t" "-DOUTFILE=$work/$t.exe" \
      "$1" || fail "makensis refused $1 for $t"
  done
}

# wine_for TARGET: run becomes the wine runner and prefix for TARGET.
wine_for() {
  if [ "$1" = amd64-unicode ]; then
    run=("$scripts/wine64-run.sh" "$prefix64")
  else
    run=("$scripts/wine-run.sh" "$prefix")
  fi
}
