# Build helpers shared by every folder.

# Adds every direct child folder of DIR that has a CMakeLists.txt, in name order,
# so that a new area is picked up without editing its parent.
function(ks_add_subdirectories dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Every test runs through this: an empty working folder and temporary folders
# of its own, and a failure when it leaves anything behind in them.
set(KS_RUN_ISOLATED ${CMAKE_CURRENT_LIST_DIR}/../tests/run_isolated.sh)

# ks_test(name SOURCES ... LIBS ... LABELS ...): a GoogleTest program run as one ctest test.
function(ks_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Test bodies are mostly macro expansions: optimising them costs more build
  # time than it saves at run time (the code under test keeps its own flags).
  if(KS_SANITIZE)
    target_compile_options(${name} PRIVATE -Og)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${KS_RUN_ISOLATED} $<TARGET_FILE:${name}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "KS_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# ks_bench(name SOURCES ... LIBS ...): a Google Benchmark program (not run by ctest).
function(ks_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
endfunction()

# ks_fuzz(name SOURCES ... LIBS ... [SEEDS dir]): a fuzz target defining
# LLVMFuzzerTestOneInput. Without libFuzzer it links our own small random driver,
# so the sanitizer build runs every target for KS_FUZZ_SECONDS under ctest.
function(ks_fuzz name)
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS;LABELS" ${ARGN})
  if(KS_LIBFUZZER)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/driver/driver.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(args -max_total_time=${KS_FUZZ_SECONDS})
  if(F_SEEDS)
    list(APPEND args ${F_SEEDS})
  endif()
  add_test(NAME ${name} COMMAND ${KS_RUN_ISOLATED} $<TARGET_FILE:${name}> ${args})
  set_tests_properties(${name} PROPERTIES LABELS "fuzz;${F_LABELS}" TIMEOUT 120)
endfunction()
