# Host tier: test programs that load the real DLLs, beside them.

if(WIN32)
  # A test program of the host tier, beside the DLL of target.
  function(zivra_host_program name output target)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_options(${name} PRIVATE -static)
    if(target MATCHES unicode)
      target_compile_definitions(${name} PRIVATE ZIVRA_UNICODE=1)
    endif()
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${output}
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${target})
    add_dependencies(${name} ZivraNsisPlugin-${target})
  endfunction()

  # Host tier: each shipped DLL, loaded by a Windows program as an installer
  # loads it. The program lies beside the DLL, where LoadLibrary looks first.
  foreach(target ${ZIVRA_TARGETS})
    set(host host_test_${target})
    add_executable(${host} tests/host/host_test.cc)
    target_link_libraries(${host} PRIVATE ${ZIVRA_GTEST} version)
    target_include_directories(${host} PRIVATE ${CMAKE_BINARY_DIR}/generated
                               ${CMAKE_SOURCE_DIR})
    target_link_options(${host} PRIVATE -static)
    if(target MATCHES unicode)
      target_compile_definitions(${host} PRIVATE ZIVRA_UNICODE=1)
    endif()
    set_target_properties(${host} PROPERTIES
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${target})
    add_dependencies(${host} ZivraNsisPlugin-${target})
    if(ZIVRA_BUILD_TOOL)
      add_dependencies(${host} zivra-scramble)
      target_compile_definitions(${host} PRIVATE ZIVRA_HOST_HAS_TOOL=1)
    endif()
    add_test(NAME ${host} COMMAND ${host})
    # The host programs of one build share its prefix's registry keys, and
    # the published vectors' file with the installer tier.
    set_tests_properties(${host} PROPERTIES ENVIRONMENT LC_ALL=C.UTF-8
                         RESOURCE_LOCK host_registry)
    # Installer-like worker processes on one file at once, and killed.
    zivra_host_program(worker_${target} worker ${target} tests/host/worker.cc)
    target_link_libraries(worker_${target} PRIVATE zivra_module)
    zivra_host_program(contention_test_${target} contention_test ${target}
                       tests/host/contention_test.cc)
    target_link_libraries(contention_test_${target} PRIVATE ${ZIVRA_GTEST})
    add_dependencies(contention_test_${target} worker_${target})
    add_test(NAME contention_test_${target} COMMAND contention_test_${target})
    # Loaded, called and unloaded many times over, against a plug-in that
    # does nothing and links no run-time library.
    add_library(minimal_plugin_${target} SHARED tests/host/minimal_plugin.cc)
    target_link_options(minimal_plugin_${target} PRIVATE -nostdlib -s)
    set_target_properties(minimal_plugin_${target} PROPERTIES PREFIX ""
                          OUTPUT_NAME minimal_plugin
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${target}
                          ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/${target})
    zivra_host_program(load_test_${target} load_test ${target}
                       tests/host/load_test.cc)
    target_link_libraries(load_test_${target} PRIVATE ${ZIVRA_GTEST} psapi)
    add_dependencies(load_test_${target} minimal_plugin_${target})
    add_test(NAME load_test_${target} COMMAND load_test_${target})
    # Its QueryEditions must meet no name that another test adds meanwhile
    # (the host tier, unicode_arguments): in the byte build, one without an
    # exact form flags an empty answer.
    set_tests_properties(load_test_${target} PROPERTIES RESOURCE_LOCK host_registry)
  endforeach()
  list(GET ZIVRA_TARGETS 0 target)
  add_test(NAME kill_test_${target}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/host/kill_test.sh
                   ${ZIVRA_WINE_RUN} ${ZIVRA_WINEPREFIX}
                   $<TARGET_FILE:worker_${target}> ${CMAKE_BINARY_DIR}/kill
                   ${ZIVRA_DIST_DIR}/zivra-scramble-linux-x86_64/zivra-scramble)
  set_tests_properties(kill_test_${target} PROPERTIES TIMEOUT 180)
endif()
