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
  set_property(TARGET ${name} PROPERTY KS_TEST_PROGRAM ON)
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

# Precompiled headers: the standard library headers most sources include (and
# the test framework for tests), built once and reused by every target, since
# parsing them took a quarter of each compile. Used with GCC only (see the top
# CMakeLists.txt); a GCC target whose flags differ parses its headers itself.
set(KS_PCH_HEADERS <algorithm> <array> <cstdint> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <random> <set> <span> <string> <string_view> <thread> <unordered_map> <vector>)

# Every target defined in DIR and the folders below it.
function(ks_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    ks_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(ks_precompile_headers)
  add_library(ks_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/anchor.cpp)
  target_precompile_headers(ks_pch PRIVATE ${KS_PCH_HEADERS})
  if(KS_TESTS)
    add_library(ks_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/anchor.cpp)
    target_link_libraries(ks_test_pch PRIVATE GTest::gtest GTest::gmock)
    if(KS_SANITIZE)
      target_compile_options(ks_test_pch PRIVATE -Og)
    endif()
    target_precompile_headers(ks_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${KS_PCH_HEADERS})
  endif()
  ks_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(t STREQUAL "ks_pch" OR t STREQUAL "ks_test_pch" OR NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(test ${t} KS_TEST_PROGRAM)
    if(test)
      target_precompile_headers(${t} REUSE_FROM ks_test_pch)
    else()
      target_precompile_headers(${t} REUSE_FROM ks_pch)
    endif()
  endforeach()
endfunction()
