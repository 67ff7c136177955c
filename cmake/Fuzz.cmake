# The fuzz targets (fuzz/) need clang and libFuzzer while the project builds
# with g++: the test configuration builds them as a project of their own and
# runs each for a bounded time under the ctest label "fuzz".

set(TARVEX_FUZZ_SECONDS 25 CACHE STRING "Seconds each fuzz target runs in the tests")

if(CMAKE_BUILD_TYPE STREQUAL "Test")
  find_program(TARVEX_CLANGXX NAMES clang++ clang++-14)
  if(NOT TARVEX_CLANGXX)
    message(WARNING "clang++ was not found: the fuzz targets are not built")
    return()
  endif()
  include(ExternalProject)
  set(fuzz_build ${CMAKE_BINARY_DIR}/fuzz)
  ExternalProject_Add(tarvex_fuzzers
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/fuzz
    BINARY_DIR ${fuzz_build}/build
    CMAKE_ARGS
      -DCMAKE_CXX_COMPILER=${TARVEX_CLANGXX}
      -DTARVEX_CCACHE=${TARVEX_CCACHE}
      -DCMAKE_BUILD_TYPE=Fuzz
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  include(${PROJECT_SOURCE_DIR}/fuzz/targets.cmake)
  set(fuzz_targets ${TARVEX_FUZZ_TARGETS})
  while(fuzz_targets)
    list(POP_FRONT fuzz_targets fuzz_name fuzz_source)
    add_test(NAME fuzz_${fuzz_name}
      COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run-fuzzer ${fuzz_build}/build/${fuzz_name}_fuzzer
              ${PROJECT_SOURCE_DIR}/fuzz/corpus/${fuzz_name} ${fuzz_build}/${fuzz_name} ${TARVEX_FUZZ_SECONDS})
    set_tests_properties(fuzz_${fuzz_name} PROPERTIES LABELS fuzz TIMEOUT 300)
  endwhile()
endif()
