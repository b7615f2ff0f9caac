# What every build shares: the version resource, the Windows targets, the
# compilers' flags and the sanitizers.

# VERSIONINFO for a Windows binary: zivra_version_resource(target name text type)
function(zivra_version_resource target name description type)
  set(ZIVRA_RC_NAME ${name})
  set(ZIVRA_RC_DESCRIPTION ${description})
  set(ZIVRA_RC_TYPE ${type})
  # Every string for the tool; the DLL's size budget leaves it two.
  if(type STREQUAL VFT_APP)
    set(ZIVRA_RC_FULL 1)
  else()
    set(ZIVRA_RC_FULL 0)
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/port/version.rc.in
                 ${CMAKE_BINARY_DIR}/generated/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/${target}.rc)
endfunction()

# The Windows targets this build makes: i686 serves the byte-text and the
# UTF-16 installers, x86-64 the 64-bit ones.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ZIVRA_TARGETS amd64-unicode)
  set(ZIVRA_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine64-run.sh)
  set(ZIVRA_ENTRY DllMain)
elseif(WIN32)
  set(ZIVRA_TARGETS x86-ansi x86-unicode)
  set(ZIVRA_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
  set(ZIVRA_ENTRY _DllMain@12)
endif()

add_compile_options(-Wall -Wextra)
if(WIN32)
  enable_language(RC)
  set(ZIVRA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${ZIVRA_WINE_RUN} ${ZIVRA_WINEPREFIX})
  # msvcrt's printf family, not mingw's own: it costs the DLL nothing.
  add_compile_definitions(__USE_MINGW_ANSI_STDIO=0 WIN32_LEAN_AND_MEAN)
elseif(ZIVRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  # As the sanitizers advise: -O1 keeps their reports whole and runs the
  # tests several times faster than no optimization at all.
  string(APPEND CMAKE_CXX_FLAGS_DEBUG " -O1")
  string(APPEND CMAKE_C_FLAGS_DEBUG " -O1")
  add_link_options(-fsanitize=address,undefined)
endif()
# Fuzz targets (make fuzz) need clang; every source is instrumented for
# libFuzzer's coverage.
option(ZIVRA_FUZZ "build the libFuzzer targets (clang)" OFF)
if(ZIVRA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
