if(WIN32)
  # Installer tier: makensis compiles each script against the release
  # folder for each target of this build, wine runs the installer silently,
  # the harness checks what it left, reading scrambled files with the
  # release's own Linux tool.
  set(ZIVRA_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "release folder")
  set(ZIVRA_RUN ${CMAKE_SOURCE_DIR}/tests/installer/run.sh)
  file(GLOB ZIVRA_INSTALLER_TESTS ${CMAKE_SOURCE_DIR}/tests/installer/*.nsi)
  foreach(target ${ZIVRA_TARGETS})
    foreach(script ${ZIVRA_INSTALLER_TESTS})
      get_filename_component(name ${script} NAME_WE)
      add_test(NAME installer_${name}_${target}
               COMMAND ${ZIVRA_RUN} ${target} ${ZIVRA_DIST_DIR} ${ZIVRA_WINE_RUN}
                       ${ZIVRA_WINEPREFIX} ${CMAKE_BINARY_DIR}/installer
                       ${script})
    endforeach()
    # Their QueryEditions without a match must meet no name that the host
    # tier or unicode_arguments adds meanwhile: in the byte build, one
    # without an exact form flags an empty answer.
    set_tests_properties(installer_error_flag_${target} installer_unloading_${target}
                         installer_unicode_arguments_${target}
                         PROPERTIES RESOURCE_LOCK host_registry)
    # Its arguments are outside code page 1252, the code page of C.UTF-8.
    set_tests_properties(installer_unicode_arguments_${target} PROPERTIES
                         ENVIRONMENT LC_ALL=C.UTF-8)
    # What the READMEs say an installer sees, run.
    add_test(NAME docs_test_${target}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/installer/docs_test.sh ${target}
                     ${ZIVRA_DIST_DIR} ${ZIVRA_WINE_RUN} ${ZIVRA_WINEPREFIX}
                     ${CMAKE_BINARY_DIR}/installer ${CMAKE_SOURCE_DIR}/README.md
                     ${CMAKE_SOURCE_DIR}/docs/README.md)
    # Every published scramble vector, read through ReadScrambled.
    add_test(NAME installer_vectors_${target}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/installer/vectors.sh ${target}
                     ${ZIVRA_DIST_DIR} ${ZIVRA_WINE_RUN} ${ZIVRA_WINEPREFIX}
                     ${CMAKE_BINARY_DIR}/installer
                     ${CMAKE_SOURCE_DIR}/testdata/scramble.tsv)
    # The vectors' path text is a file the host programs write too.
    set_tests_properties(installer_vectors_${target} PROPERTIES
                         RESOURCE_LOCK host_registry)
    # The examples as they ship, each with its check.
    foreach(example ${ZIVRA_EXAMPLES})
      add_test(NAME example_${example}_${target}
               COMMAND ${ZIVRA_RUN} ${target} ${ZIVRA_DIST_DIR} ${ZIVRA_WINE_RUN}
                       ${ZIVRA_WINEPREFIX} ${CMAKE_BINARY_DIR}/examples
                       ${ZIVRA_DIST_DIR}/Examples/ZivraNsisPlugin/${example}.nsi
                       ${CMAKE_SOURCE_DIR}/tests/installer/examples)
    endforeach()
  endforeach()
  if(NOT ZIVRA_TARGETS STREQUAL amd64-unicode)
    # What needs every target at once runs here, with the 64-bit prefix of
    # the x86-64 build beside this build's own.
    set(ZIVRA_WIN64_PREFIX ${CMAKE_SOURCE_DIR}/build/win64/wineprefix
        CACHE PATH "the 64-bit wine prefix")
    # The release's two archives, and the zip unpacked over a copy of NSIS.
    add_test(NAME package_test
             COMMAND ${CMAKE_SOURCE_DIR}/tests/installer/package_test.sh
                     ${ZIVRA_DIST_DIR}/ZivraNsisPlugin-${PROJECT_VERSION}.zip
                     ${ZIVRA_DIST_DIR}/zivra-scramble-${PROJECT_VERSION}-linux-x86_64.tar.gz
                     ${CMAKE_BINARY_DIR}/package ${ZIVRA_WINEPREFIX}
                     ${ZIVRA_WIN64_PREFIX})
    # Several installers at once on one file.
    add_test(NAME installer_contention
             COMMAND ${CMAKE_SOURCE_DIR}/tests/installer/contention.sh
                     ${ZIVRA_DIST_DIR} ${CMAKE_BINARY_DIR}/contention
                     ${ZIVRA_WINEPREFIX})
    set_tests_properties(installer_contention PROPERTIES TIMEOUT 120)
    # Several installers at once adding to and removing from one list.
    add_test(NAME installer_list_contention
             COMMAND ${CMAKE_SOURCE_DIR}/tests/installer/list_contention.sh
                     ${ZIVRA_DIST_DIR} ${CMAKE_BINARY_DIR}/list_contention
                     ${ZIVRA_WINEPREFIX})
    set_tests_properties(installer_list_contention PROPERTIES TIMEOUT 120)
    # A user whose profile folder's name the ANSI code page cannot spell, in
    # a prefix of its own.
    add_test(NAME profile_name_test
             COMMAND ${CMAKE_SOURCE_DIR}/tests/installer/profile_name.sh
                     ${ZIVRA_DIST_DIR} ${CMAKE_BINARY_DIR}/profile-name)
    set_tests_properties(profile_name_test PROPERTIES TIMEOUT 300)
    # Files an installer wrote under profile names the tool is not told,
    # found by recover and paths.
    add_test(NAME installer_recover
             COMMAND ${CMAKE_SOURCE_DIR}/tests/installer/recover.sh
                     ${ZIVRA_DIST_DIR} ${CMAKE_BINARY_DIR}/recover ${ZIVRA_WINEPREFIX})
    set_tests_properties(installer_recover PROPERTIES TIMEOUT 240)
    # Letters of code pages 1252 and 932 in lists and registry names, in
    # installers of all three targets.
    add_test(NAME code_pages_test
             COMMAND ${CMAKE_SOURCE_DIR}/tests/installer/code_pages.sh
                     ${ZIVRA_DIST_DIR} ${CMAKE_BINARY_DIR}/code_pages
                     ${ZIVRA_WINEPREFIX} ${ZIVRA_WIN64_PREFIX})
    set_tests_properties(code_pages_test PROPERTIES TIMEOUT 240
                         RESOURCE_LOCK host_registry)
    # One file, written and appended to by installers of all three targets.
    add_test(NAME cross_target_test
             COMMAND ${CMAKE_SOURCE_DIR}/tests/installer/cross_target.sh
                     ${ZIVRA_DIST_DIR} ${CMAKE_BINARY_DIR}/cross
                     ${ZIVRA_WINEPREFIX} ${ZIVRA_WIN64_PREFIX})
  endif()
endif()
