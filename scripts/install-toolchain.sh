#!/usr/bin/env bash
# Installs what the builds and test tiers need on Debian 12: the native
# toolchain with GoogleTest, clang with libFuzzer, the i686 and x86-64
# mingw-w64 cross compilers, wine with both halves, makensis, clang-format
# 14 for the layout check, and the locales whose code pages the tests run
# under. Quiet and quick when everything is there.
# Wine's preloaders reserve the address ranges Windows fixes before any
# Linux library is mapped; without them a library placed at random now and
# then takes the shared user data's page, and wine exits 1 before the
# program starts, printing nothing.
set -euo pipefail

packages=(
  cmake make g++ googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 wine32-preloader:i386 wine64-preloader
  nsis zip unzip locales
  clang libclang-rt-14-dev clang-format-14
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

# Wine makes files with non-ASCII names, and takes its ANSI code page, only
# from a locale that exists: 932 from ja_JP.UTF-8, 1251 from ru_RU.UTF-8.
make_locales() {
  local have
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
  for spec in ja_JP ru_RU; do
    if ! grep -qx "$(echo "$spec.utf8" | tr 'A-Z' 'a-z')" <<<"$have"; then
      $SUDO localedef -i "$spec" -c -f UTF-8 -A /usr/share/locale/locale.alias \
        "$spec.UTF-8"
    fi
  done
}

if [ ${#missing[@]} -eq 0 ]; then make_locales; exit 0; fi

echo "install-toolchain: installing ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
make_locales
