# Sourced by contention.sh and list_contention.sh, after they set dist,
# work, prefix, here, scripts and fail: the installers of one script of
# this folder for both text widths, and the start of one of them.

windows() { local p=${1//\//\\}; echo "Z:$p"; }

# build NAME: contention/NAME.nsi as $work/NAME-ansi.exe and
# $work/NAME-unicode.exe.
build() {
  local width choose
  for width in ansi unicode; do
    [ $width = ansi ] && choose="Unicode false" || choose="Unicode true"
    makensis -V2 "-X$choose" "-X!addplugindir /x86-$width $dist/Plugins/x86-$width" \
      "-X!addincludedir $dist/Include" "-DOUTFILE=$work/$1-$width.exe" \
      "$here/contention/$1.nsi" || fail "makensis refused the script"
  done
}

# start_installer NAME WHO WIDTH MODE COUNT: one installer in the
# background, in a cmd.exe that gives it its own TEMP (wine sets TEMP
# itself otherwise), so that the installers' plug-in folders cannot
# collide; its process id joins pids.
pids=()
start_installer() {
  local temp=$work/temp/$2
  mkdir -p "$temp"
  ZIVRA_WHO=$2 ZIVRA_MODE=$4 ZIVRA_COUNT=$5 "$scripts/wine-run.sh" "$prefix" cmd /c \
    "set TEMP=$(windows "$temp")&& set TMP=$(windows "$temp")&& start /wait $(windows "$work/$1-$3.exe") /S" &
  pids+=($!)
}
