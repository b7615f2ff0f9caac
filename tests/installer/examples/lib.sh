# Helpers for the example checks: the path text an installer used for a file
# under the wine user's %APPDATA%, and the file's place on the Linux side.
appdata_file() {  # appdata_file PREFIX NAME -> Linux path of the file
  local found
  found=$(ls -d "$1"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v /Public/ | head -n1)
  printf '%s/%s' "$found" "$2"
}
appdata_text() {  # appdata_text LINUX_PATH -> the installer's path text
  local rest=${1#*/drive_c/}
  printf 'C:\\%s' "${rest//\//\\}"
}
