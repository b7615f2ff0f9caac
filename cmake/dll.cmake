# --- the module: every source that goes into the DLL, below the plug-in
# boundary; the same bytes-only code for every target
# The stand-in Env of the tests, fuzz targets and benchmarks.
set(ZIVRA_FAKE_ENV_SOURCES port/fake_errors.cc port/fake_heap.cc port/fake_registry.cc port/fake_files.cc port/fake_code_pages.cc)

set(ZIVRA_MODULE_SOURCES
  base/array.cc
  port/cpu.cc
  base/find.cc
  base/string.cc
  base/tokenize.cc
  scramble/scramble.cc
  scramble/jump.cc
  scramble/keystream.cc
  scramble/lanes.cc
  log/log.cc
  log/wide.cc
  port/lock_policy.cc
  port/file_path.cc
  storage/load.cc
  storage/save.cc
  storage/find_in_scrambled.cc
  storage/path_rules.cc
  storage/text_rules.cc
  storage/scrambled_file.cc
  storage/scrambled_list.cc
  storage/copies.cc
  storage/diagnosis.cc
)
# The plug-in boundary, built once per text width.
set(ZIVRA_PLUGIN_SOURCES
  plugin/stack.cc
  plugin/command_call.cc
  plugin/query_editions.cc
  plugin/write_scrambled.cc
  plugin/append_scrambled.cc
  plugin/add_scrambled.cc
  plugin/remove_scrambled.cc
  plugin/read_scrambled.cc
  plugin/diagnose.cc
)
if(WIN32)
  list(APPEND ZIVRA_MODULE_SOURCES port/env_win32.cc port/format_win32.cc
       port/file_lock_win32.cc port/wide_path_win32.cc)
else()
  list(APPEND ZIVRA_MODULE_SOURCES port/env_posix.cc port/format_posix.cc)
endif()

add_library(zivra_module OBJECT ${ZIVRA_MODULE_SOURCES})
target_include_directories(zivra_module PUBLIC ${CMAKE_SOURCE_DIR})
# No exceptions and no libstdc++. The DLL carries no run-time type
# information either; the native build keeps it for UBSan's vptr checks.
set(ZIVRA_MODULE_FLAGS -fno-exceptions -fno-threadsafe-statics)
if(WIN32)
  # A section per function lets the linker drop what the DLL never calls,
  # but the x86-64 assembler pads every section to 16 bytes (4 on i686):
  # only the files compiled apart from the DLL's one unit whose unused
  # functions outweigh that get them. No file holds data the DLL does
  # without.
  set_property(SOURCE scramble/scramble.cc scramble/keystream.cc APPEND
               PROPERTY COMPILE_OPTIONS -ffunction-sections)
else()
  list(APPEND ZIVRA_MODULE_FLAGS -ffunction-sections -fdata-sections)
endif()
if(WIN32)
  # -Oz: -Os, and the shorter instruction even where it is the slower one.
  list(APPEND ZIVRA_MODULE_FLAGS -Oz -fno-rtti -fno-asynchronous-unwind-tables)
  # On i686 the run-time's stack probe makes every call store its
  # arguments into a frame reserved up front instead of pushing them.
  # Probing a large frame page by page in the function itself guards the
  # stack as well, and lets the calls push. This target also keeps a frame
  # pointer unless told not to, which costs every function its setup and
  # a register. Its callers, the installer and the run-time, keep the
  # stack aligned to 4 bytes only: assuming that, rather than 16, leaves
  # the realigning to the few functions whose locals need it, in place of
  # padding every call's arguments.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(ZIVRA_I686_FLAGS -mno-stack-arg-probe -fstack-clash-protection
        -fomit-frame-pointer -mpreferred-stack-boundary=2)
    list(APPEND ZIVRA_MODULE_FLAGS ${ZIVRA_I686_FLAGS})
  endif()
  # The seeding and the serial keystream loop are the hot path of short
  # buffers: speed over size there. The lanes, the jumps and the content
  # search stay -Os: -Oz would slow them for little room, -O2 would grow the jumps'
  # code for little speed (make bench weighs both).
  set_property(SOURCE scramble/lanes.cc scramble/jump.cc base/find.cc
               APPEND PROPERTY COMPILE_OPTIONS -Os)
  # Without -O2's padding of functions, loops and branch targets, and
  # without its vectorizer, which finds only the five-word seeding and the
  # tail bytes to work on: smaller, and no slower.
  set_property(SOURCE scramble/scramble.cc scramble/keystream.cc APPEND
               PROPERTY COMPILE_OPTIONS -O2 -fno-align-functions
               -fno-align-loops -fno-align-jumps -fno-align-labels
               -fno-tree-vectorize)
endif()
target_compile_options(zivra_module PRIVATE ${ZIVRA_MODULE_FLAGS})

# ForwardingEnv: the base of the tests' fakes, and of the tool's Env on
# Windows. Env has no type information there, so neither may what derives
# from it.
add_library(zivra_forwarding_env STATIC port/forwarding_env.cc)
target_link_libraries(zivra_forwarding_env PUBLIC zivra_module)
if(WIN32)
  target_compile_options(zivra_forwarding_env PRIVATE -fno-rtti)
endif()

# zivra_plugin_ansi and zivra_plugin_unicode: the boundary for byte-text
# and for UTF-16 installers.
foreach(width ansi unicode)
  add_library(zivra_plugin_${width} OBJECT ${ZIVRA_PLUGIN_SOURCES})
  target_link_libraries(zivra_plugin_${width} PUBLIC zivra_module)
  target_compile_options(zivra_plugin_${width} PRIVATE ${ZIVRA_MODULE_FLAGS})
  if(width STREQUAL unicode)
    target_compile_definitions(zivra_plugin_${width} PUBLIC ZIVRA_UNICODE=1)
  endif()
endforeach()

# The code of each DLL: its sources compiled as one unit that takes
# itself for the whole program (-fwhole-program), so that the compiler
# drops what the commands never call and inlines across files (the
# toolchain's linker cannot link link-time-optimized objects for Windows).
# What is called from outside that unit is marked ZIVRA_VISIBLE
# (port/visible.h). The sources with options of their own are compiled
# apart, with those options.
if(WIN32)
  set(ZIVRA_DLL_APART)
  set(ZIVRA_DLL_UNIT_TEXT "// Made by CMakeLists.txt: the DLL's sources as one unit.\n")
  foreach(source ${ZIVRA_MODULE_SOURCES} ${ZIVRA_PLUGIN_SOURCES}
          port/dll_entry_win32.cc)
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    if(options)
      list(APPEND ZIVRA_DLL_APART ${source})
    else()
      string(APPEND ZIVRA_DLL_UNIT_TEXT "#include \"${source}\"\n")
    endif()
  endforeach()
  foreach(width ansi unicode)
    set(unit ${CMAKE_BINARY_DIR}/generated/dll_unit_${width}.cc)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${ZIVRA_DLL_UNIT_TEXT}")
    set_source_files_properties(${unit} PROPERTIES COMPILE_OPTIONS
                                -fwhole-program)
    add_library(zivra_dll_${width} OBJECT ${unit} ${ZIVRA_DLL_APART})
    target_include_directories(zivra_dll_${width} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(zivra_dll_${width} PRIVATE ${ZIVRA_MODULE_FLAGS})
    if(width STREQUAL unicode)
      target_compile_definitions(zivra_dll_${width} PRIVATE ZIVRA_UNICODE=1)
    endif()
  endforeach()
endif()

# The DLL's sections (port/dll_win32.ld.in), with a pointer's width.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ZIVRA_POINTER QUAD)
  else()
    set(ZIVRA_POINTER LONG)
  endif()
  configure_file(port/dll_win32.ld.in ${CMAKE_BINARY_DIR}/generated/dll_win32.ld
                 @ONLY)
endif()

# The DLL of each target, in a folder named after the target, as NSIS
# keeps them: bin/x86-ansi/ZivraNsisPlugin.dll and so on.
foreach(target ${ZIVRA_TARGETS})
  string(REGEX REPLACE "^.*-" "" width ${target})
  set(dll ZivraNsisPlugin-${target})
  add_library(${dll} SHARED plugin/ZivraNsisPlugin.def)
  target_link_libraries(${dll} PRIVATE zivra_dll_${width})
  set_target_properties(${dll} PROPERTIES PREFIX "" LINKER_LANGUAGE C
                        OUTPUT_NAME ZivraNsisPlugin
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${target}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${target}
                        ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/${target})
  # Our own start-up (dll_entry_win32.cc) in place of the run-time's.
  target_link_options(${dll} PRIVATE -nostartfiles
                      -Wl,-e,${ZIVRA_ENTRY} -static-libgcc -s
                      -Wl,-Map,${CMAKE_BINARY_DIR}/${dll}.map
                      -Wl,--gc-sections -Wl,--enable-stdcall-fixup
                      -Wl,--fatal-warnings
                      -Wl,-T,${CMAKE_BINARY_DIR}/generated/dll_win32.ld)
  set_property(TARGET ${dll} APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_BINARY_DIR}/generated/dll_win32.ld)
  zivra_version_resource(${dll} ZivraNsisPlugin.dll
                         "NSIS plug-in for scrambled files and edition lookup"
                         VFT_DLL)
endforeach()
