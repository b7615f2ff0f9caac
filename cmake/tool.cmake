# --- zivra-scramble, the command-line tool: natively and, for Windows, as
# an x86-64 program (the key search wants sixteen vector registers and
# 64-bit multiplies, which a 32-bit process lacks).
if(NOT WIN32 OR CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ZIVRA_BUILD_TOOL ON)
endif()
if(WIN32)
  set(ZIVRA_PROCESS_SOURCE port/process_win32.cc)
else()
  set(ZIVRA_PROCESS_SOURCE port/process_posix.cc)
endif()
add_library(zivra_codepage STATIC tools/codepage.cc ${ZIVRA_PROCESS_SOURCE})
target_include_directories(zivra_codepage PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(zivra_codepage PUBLIC zivra_module)
if(WIN32)
  # The tool's Env derives from ForwardingEnv, which has no type
  # information there.
  set_property(SOURCE port/process_win32.cc APPEND PROPERTY COMPILE_OPTIONS
               -fno-rtti)
  target_link_libraries(zivra_codepage PUBLIC zivra_forwarding_env shell32)
endif()
if(ZIVRA_BUILD_TOOL)
  # The key search: its kernels pick their instructions per function, at
  # run time; the tool's own code is plain C++ with threads.
  add_library(zivra_key_search STATIC scramble/key_search.cc
              scramble/key_search_sse2.cc scramble/key_search_avx2.cc
              scramble/key_search_avx512.cc)
  target_include_directories(zivra_key_search PUBLIC ${CMAKE_SOURCE_DIR})
  # port/cpu's detector, which the lanes choose from too.
  target_link_libraries(zivra_key_search PUBLIC zivra_module)
  target_compile_options(zivra_key_search PRIVATE -O2)
  # The kernels' loops run on registers, where the sanitizers find nothing
  # to check but slow every scan of the tool's tests several times over;
  # the code that hands them memory stays checked.
  if(ZIVRA_SANITIZE AND NOT WIN32)
    set_property(SOURCE scramble/key_search_sse2.cc scramble/key_search_avx2.cc
                 scramble/key_search_avx512.cc APPEND PROPERTY COMPILE_OPTIONS
                 -fno-sanitize=all)
  endif()
  add_library(zivra_tool STATIC tools/arguments.cc tools/command_table.cc tools/text_model.cc tools/script_model.cc tools/name_model.cc tools/file_reader.cc
              tools/path_fill.cc tools/key_scan.cc tools/progress.cc
              tools/recover.cc tools/paths.cc tools/file_commands.cc)
  target_link_libraries(zivra_tool PUBLIC zivra_key_search zivra_codepage zivra_module)
  find_package(Threads REQUIRED)
  target_link_libraries(zivra_tool PUBLIC Threads::Threads)
  add_executable(zivra-scramble tools/zivra_scramble.cc)
  target_link_libraries(zivra-scramble PRIVATE zivra_tool)
  target_include_directories(zivra-scramble PRIVATE ${CMAKE_BINARY_DIR}/generated)
  if(WIN32)
    target_link_options(zivra-scramble PRIVATE -static -s)
    zivra_version_resource(zivra-scramble zivra-scramble.exe
                           "Reads and writes ZivraNsisPlugin's scrambled files"
                           VFT_APP)
  endif()
endif()
