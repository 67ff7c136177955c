# Build conventions shared by every folder of the project.
#
# Each folder is one static library tarvex_<folder>. Classes register themselves
# from static initialisers, and a linker drops archive members nobody refers to,
# which would silently lose those registrations. So every project library is
# linked into its dependents and executables as a whole archive.

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# "Test": the configuration the tests run in, with address and undefined
# behaviour sanitizers. "Tsan": the thread tests under the thread sanitizer,
# which cannot share a build with the address sanitizer (`make tsan`).
# "RelWithDebInfo": the optimised configuration `make run` starts. Every
# configuration keeps frame pointers: the crash log walks the stack by them.
set(TARVEX_SANITIZE "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_TEST "-O1 -g ${TARVEX_SANITIZE}")
set(CMAKE_C_FLAGS_TEST "-O1 -g ${TARVEX_SANITIZE}")
set(CMAKE_EXE_LINKER_FLAGS_TEST "${TARVEX_SANITIZE}")
set(CMAKE_SHARED_LINKER_FLAGS_TEST "${TARVEX_SANITIZE}")
set(TARVEX_TSAN "-fsanitize=thread -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_TSAN "-O1 -g ${TARVEX_TSAN}")
set(CMAKE_C_FLAGS_TSAN "-O1 -g ${TARVEX_TSAN}")
set(CMAKE_EXE_LINKER_FLAGS_TSAN "${TARVEX_TSAN}")
set(CMAKE_SHARED_LINKER_FLAGS_TSAN "${TARVEX_TSAN}")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g -fno-omit-frame-pointer")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g -fno-omit-frame-pointer")

add_compile_options(-Wall -Wextra)

find_program(TARVEX_CCACHE ccache)
if(TARVEX_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TARVEX_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TARVEX_CCACHE})
endif()

# tarvex_library(<folder> SOURCES <files...> [DEPENDS <project folders...>] [LIBS <other libraries...>])
function(tarvex_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  set(target tarvex_${folder})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvex_${dep}>")
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# tarvex_link(<target> <project folders...>): links whole project libraries into a target.
function(tarvex_link target)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvex_${dep}>")
  endforeach()
endfunction()

# tarvex_tests(<folder> SOURCES <files...> [LABELS <extra labels...>] [DEPENDS <folders...>] [LIBS ...])
# One GoogleTest executable per folder, registered with CTest and labelled by folder.
function(tarvex_tests folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LABELS;DEPENDS;LIBS" ${ARGN})
  set(target ${folder}_tests)
  add_executable(${target} ${ARG_SOURCES})
  tarvex_link(${target} ${folder} ${ARG_DEPENDS})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  add_test(NAME ${folder} COMMAND ${target})
  set_tests_properties(${folder} PROPERTIES LABELS "${folder};${ARG_LABELS}")
endfunction()
