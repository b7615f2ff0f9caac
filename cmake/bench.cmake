# --- benchmarks (make bench): Google Benchmark natively, our own timer in
# the Windows builds, whose first DLL they call.
option(ZIVRA_BENCH "build the benchmarks" OFF)
if(ZIVRA_BENCH)
  set(ZIVRA_BENCH_SOURCES bench/workloads.cc bench/report.cc bench/turns.cc
      ${ZIVRA_FAKE_ENV_SOURCES})
  if(WIN32)
    # One beside each DLL of the build, which it loads, with its text width.
    foreach(bench_target ${ZIVRA_TARGETS})
      string(REGEX REPLACE "^.*-" "" bench_width ${bench_target})
      set(bench zivra_bench-${bench_target})
      add_executable(${bench} bench/bench_win32.cc bench/bare_win32.cc
                     ${ZIVRA_BENCH_SOURCES})
      target_link_options(${bench} PRIVATE -static)
      target_compile_options(${bench} PRIVATE -O2 -fno-rtti)
      add_dependencies(${bench} ZivraNsisPlugin-${bench_target})
      set_target_properties(${bench} PROPERTIES OUTPUT_NAME zivra_bench
                            RUNTIME_OUTPUT_DIRECTORY
                            ${CMAKE_BINARY_DIR}/bin/${bench_target})
      target_link_libraries(${bench} PRIVATE zivra_plugin_${bench_width}
                            zivra_forwarding_env zivra_module)
    endforeach()
  else()
    find_package(benchmark REQUIRED)
    add_executable(zivra_bench bench/bench_native.cc bench/bare_posix.cc
                   ${ZIVRA_BENCH_SOURCES})
    target_link_libraries(zivra_bench PRIVATE benchmark::benchmark
                          zivra_plugin_ansi zivra_forwarding_env zivra_module)
  endif()
  if(ZIVRA_BUILD_TOOL)
    add_executable(zivra_key_search_bench bench/key_search_bench.cc bench/report.cc)
    target_link_libraries(zivra_key_search_bench PRIVATE zivra_key_search Threads::Threads)
    target_compile_options(zivra_key_search_bench PRIVATE -O2)
    if(WIN32)
      target_link_options(zivra_key_search_bench PRIVATE -static)
    endif()
  endif()
endif()
