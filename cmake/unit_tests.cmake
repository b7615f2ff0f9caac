# --- tests
if(WIN32)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL)
  set(ZIVRA_GTEST gtest gtest_main)
else()
  find_package(GTest REQUIRED)
  set(ZIVRA_GTEST GTest::gtest GTest::gtest_main)
endif()

add_library(zivra_testing STATIC ${ZIVRA_FAKE_ENV_SOURCES})
target_link_libraries(zivra_testing PUBLIC zivra_forwarding_env zivra_module
                      ${ZIVRA_GTEST})
if(WIN32)
  # Env has no type information there, so neither may the fakes derived
  # from it.
  target_compile_options(zivra_testing PRIVATE -fno-rtti)
endif()

# zivra_test(NAME [SHARDS N] SOURCES...): a test program; with SHARDS, N
# tests of it, each running every N-th case, which ctest runs side by side.
function(zivra_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SHARDS" "")
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE zivra_testing)
  if(WIN32)
    target_link_options(${name} PRIVATE -static)
  endif()
  if(ARG_SHARDS)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}_${shard} COMMAND ${name})
      set_tests_properties(${name}_${shard} PROPERTIES ENVIRONMENT
                           "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
endfunction()

# The published keystream vectors, embedded in the test program.
foreach(table path_key mother_outputs scramble jump)
  set(file ${CMAKE_SOURCE_DIR}/testdata/${table}.tsv)
  file(READ ${file} ZIVRA_VECTORS_${table})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endforeach()
configure_file(scramble/vectors.h.in ${CMAKE_BINARY_DIR}/generated/vectors.h @ONLY)

zivra_test(base_test base/string_test.cc base/array_test.cc base/tokenize_test.cc
           base/find_test.cc base/window_look_test.cc
           base/text_copy_test.cc)
zivra_test(scramble_test SHARDS 3 scramble/scramble_test.cc scramble/jump_test.cc
           scramble/keystream_test.cc scramble/lanes_test.cc)
zivra_test(storage_test SHARDS 3 storage/load_test.cc storage/save_test.cc
           storage/find_in_scrambled_test.cc storage/path_rules_test.cc
           storage/text_rules_test.cc
           storage/recovery_test.cc storage/nested_stop_test.cc
           storage/scrambled_file_test.cc storage/scrambled_list_test.cc)
set(ZIVRA_PORT_TESTS port/file_error_test.cc port/file_lock_test.cc
    port/file_path_test.cc port/lock_policy_test.cc)
if(WIN32)
  list(APPEND ZIVRA_PORT_TESTS port/file_lock_win32_test.cc
       port/wide_path_win32_test.cc port/replace_file_win32_test.cc)
endif()
zivra_test(port_test ${ZIVRA_PORT_TESTS})
if(WIN32)
  # Once more under a double-byte code page, which leaves byte sequences
  # undefined that the path conversion must refuse.
  add_test(NAME port_test_ja_JP COMMAND port_test)
  set_tests_properties(port_test_ja_JP PROPERTIES ENVIRONMENT LC_ALL=ja_JP.UTF-8)
endif()
zivra_test(log_test log/log_test.cc)
target_include_directories(scramble_test PRIVATE ${CMAKE_BINARY_DIR}/generated)
zivra_test(codepage_test tools/codepage_test.cc)
target_link_libraries(codepage_test PRIVATE zivra_codepage)
if(ZIVRA_BUILD_TOOL)
  zivra_test(key_search_test SHARDS 4 scramble/key_search_test.cc)
  target_link_libraries(key_search_test PRIVATE zivra_key_search)
  zivra_test(tool_unit_test SHARDS 3 tools/path_fill_test.cc tools/text_model_test.cc
             tools/key_scan_test.cc tools/name_model_test.cc)
  target_link_libraries(tool_unit_test PRIVATE zivra_tool)
endif()
# The boundary's tests, once per text width; the Unicode one under wine
# once per ANSI code page it must serve (wine takes it from the locale).
set(ZIVRA_PLUGIN_TESTS plugin/stack_test.cc plugin/query_editions_test.cc
    plugin/write_scrambled_test.cc plugin/append_scrambled_test.cc
    plugin/add_scrambled_test.cc plugin/remove_scrambled_test.cc
    plugin/read_scrambled_test.cc plugin/error_flag_test.cc
    plugin/out_of_memory_test.cc plugin/diagnose_test.cc)
zivra_test(plugin_test ${ZIVRA_PLUGIN_TESTS} plugin/query_editions_ansi_test.cc)
target_link_libraries(plugin_test PRIVATE zivra_plugin_ansi)
if(WIN32)
  # The byte build's registry names under a double-byte code page.
  add_test(NAME plugin_test_ja_JP
           COMMAND plugin_test --gtest_filter=QueryEditionsAnsiTest.*)
  set_tests_properties(plugin_test_ja_JP PROPERTIES ENVIRONMENT LC_ALL=ja_JP.UTF-8)
endif()
zivra_test(plugin_test_unicode ${ZIVRA_PLUGIN_TESTS} plugin/code_page_test.cc)
target_link_libraries(plugin_test_unicode PRIVATE zivra_plugin_unicode)
if(WIN32)
  foreach(locale ru_RU ja_JP)
    add_test(NAME plugin_test_unicode_${locale} COMMAND plugin_test_unicode)
    set_tests_properties(plugin_test_unicode_${locale} PROPERTIES
                         ENVIRONMENT LC_ALL=${locale}.UTF-8)
  endforeach()
  set_tests_properties(plugin_test_unicode PROPERTIES ENVIRONMENT LC_ALL=C.UTF-8)
endif()

if(WIN32)
  # Vector code only where the lanes' run-time choice guards it.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(ZIVRA_SIMD_BASELINE --no-sse-baseline)
  endif()
  add_test(NAME simd_check
           COMMAND ${CMAKE_SOURCE_DIR}/scramble/simd_check.sh ${CMAKE_OBJDUMP}
                   ${ZIVRA_SIMD_BASELINE} $<TARGET_OBJECTS:zivra_module>
                   $<TARGET_OBJECTS:zivra_plugin_ansi>
                   $<TARGET_OBJECTS:zivra_plugin_unicode>
                   $<TARGET_OBJECTS:zivra_dll_ansi>
                   $<TARGET_OBJECTS:zivra_dll_unicode>
           COMMAND_EXPAND_LISTS)
  # Each DLL within 32 KiB, as make bench reports it too.
  foreach(target ${ZIVRA_TARGETS})
    add_test(NAME dll_size_${target}
             COMMAND sh -c "size=$(stat -c %s \"$1\") && echo \"$1: $size bytes\" && [ \"$size\" -le $2 ]"
                     sh $<TARGET_FILE:ZivraNsisPlugin-${target}> 32768)
  endforeach()
endif()
