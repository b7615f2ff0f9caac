# Tool tier: the built tool run as a user runs it; the Windows one under
# wine64.
# One test per part of the script, so that ctest runs them side by side.
set(ZIVRA_TOOL_PARTS commands codepages codepage-refusals file-names utf8-columns
    scan-first scan-files
    scan-threads scan-template scan-none scan-kernels paths keys contention)
# Ctrl-C is a signal of the Linux tool's.
if(NOT WIN32)
  list(APPEND ZIVRA_TOOL_PARTS interrupt)
endif()
if(ZIVRA_BUILD_TOOL)
  set(ZIVRA_TOOL_RUN $<TARGET_FILE:zivra-scramble>)
  if(WIN32)
    set(ZIVRA_TOOL_RUN ${ZIVRA_WINE_RUN} ${ZIVRA_WINEPREFIX} ${ZIVRA_TOOL_RUN})
  endif()
  foreach(part ${ZIVRA_TOOL_PARTS})
    add_test(NAME tool_test_${part}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/tool/tool_test.sh
                     ${CMAKE_BINARY_DIR}/tool-work-${part} ${ZIVRA_TOOL_RUN})
    set_tests_properties(tool_test_${part} PROPERTIES ENVIRONMENT
                         "ZIVRA_VERSION=${PROJECT_VERSION};ZIVRA_TOOL_PART=${part}")
  endforeach()
endif()
# The support chapter's worked example, run as it stands.
if(NOT WIN32)
  add_test(NAME support_example
           COMMAND ${CMAKE_SOURCE_DIR}/tests/tool/support_example.sh
                   ${CMAKE_BINARY_DIR}/support-work ${CMAKE_SOURCE_DIR}/docs/README.md
                   $<TARGET_FILE:zivra-scramble>)
  # Where the true keys of a fixed set of files rank, by hint mode.
  add_test(NAME tool_ranks
           COMMAND ${CMAKE_SOURCE_DIR}/tests/tool/rank_test.sh
                   ${CMAKE_BINARY_DIR}/rank-work $<TARGET_FILE:zivra-scramble>)
  set_tests_properties(tool_ranks PROPERTIES TIMEOUT 1800 SKIP_RETURN_CODE 77)
  # A long scan's progress line, on a terminal and nowhere else.
  add_test(NAME tool_progress
           COMMAND ${CMAKE_SOURCE_DIR}/tests/tool/progress_test.sh
                   ${CMAKE_BINARY_DIR}/progress-work $<TARGET_FILE:zivra-scramble>)
endif()
