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
# The sanitizer configurations keep line tables only (-g1): their reports and the
# crash log still name file and line, at a fraction of the full debug information.
# The thread sanitizer's build is unoptimised: its few short thread tests run in
# seconds either way, it compiles in half the time, and every memory access the
# source makes stays an access the sanitizer sees.
set(TARVEX_SANITIZE "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_TEST "-O1 -g1 ${TARVEX_SANITIZE}")
set(CMAKE_C_FLAGS_TEST "-O1 -g1 ${TARVEX_SANITIZE}")
# The sanitizers' test programs link every library whole, so each carries its own
# line tables: the linker compresses them (addr2line and the sanitizers read them
# compressed), which keeps a test build's disk use down by a tenth.
set(TARVEX_COMPRESS_DEBUG "-Wl,--compress-debug-sections=zlib")
set(CMAKE_EXE_LINKER_FLAGS_TEST "${TARVEX_SANITIZE} ${TARVEX_COMPRESS_DEBUG}")
set(CMAKE_SHARED_LINKER_FLAGS_TEST "${TARVEX_SANITIZE} ${TARVEX_COMPRESS_DEBUG}")
set(TARVEX_TSAN "-fsanitize=thread -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_TSAN "-O0 -g1 ${TARVEX_TSAN}")
set(CMAKE_C_FLAGS_TSAN "-O0 -g1 ${TARVEX_TSAN}")
set(CMAKE_EXE_LINKER_FLAGS_TSAN "${TARVEX_TSAN}")
set(CMAKE_SHARED_LINKER_FLAGS_TSAN "${TARVEX_TSAN}")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g -fno-omit-frame-pointer")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g -fno-omit-frame-pointer")

add_compile_options(-Wall -Wextra)
# Every source compiles as a threaded one (-pthread defines _REENTRANT), as the
# system libraries' own flags ask of their wrappers: one precompiled header then
# fits every target.
add_compile_options(-pthread)

# Unity builds: each library and program compiles its sources in batches of 16
# per compiler run, so the standard library and GoogleTest are read once a batch
# rather than once a source. TARVEX_UNITY_BUILD=OFF compiles every source alone,
# which shows a source that leans on another's includes.
option(TARVEX_UNITY_BUILD "Compile the sources of a target in batches" ON)
set(CMAKE_UNITY_BUILD ${TARVEX_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
# In a batch every source is an included file to the compiler, which then takes a
# class that holds one of its own source's file-local types for a header's fault.
if(TARVEX_UNITY_BUILD)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# The fastest linker present: mold, else lld, else the default one.
include(CheckLinkerFlag)
foreach(linker mold lld)
  check_linker_flag(CXX "-fuse-ld=${linker}" TARVEX_LINKER_${linker})
  if(TARVEX_LINKER_${linker})
    add_link_options("-fuse-ld=${linker}")
    break()
  endif()
endforeach()

# The compiler cache takes the precompiled headers when it may ignore their
# time stamps and their predefined macros, and sees the header's name in the
# preprocessed source (-fpch-preprocess).
find_program(TARVEX_CCACHE ccache)
if(TARVEX_CCACHE)
  set(launcher ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" ${TARVEX_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
endif()

# The precompiled headers: the standard library for the libraries, and with
# GoogleTest for the test programs. Each is compiled once by a target of its own
# and reused by every target of the same flags (tarvex_precompiled_headers).
# (A target compiles its precompiled header only beside a C++ source of its own.)
set(precompiled_source ${CMAKE_BINARY_DIR}/precompiled/Precompiled.cpp)
file(CONFIGURE OUTPUT ${precompiled_source} CONTENT "// The precompiled header's host.\n")
add_library(tarvex_precompiled_std OBJECT ${precompiled_source})
target_precompile_headers(tarvex_precompiled_std PRIVATE
  "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/precompiled/StandardHeaders.h>")
add_library(tarvex_precompiled_tests OBJECT ${precompiled_source})
target_link_libraries(tarvex_precompiled_tests PRIVATE GTest::gtest)
target_precompile_headers(tarvex_precompiled_tests PRIVATE
  "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/precompiled/TestHeaders.h>")

# The test programs' own sources compile unoptimised in the sanitizer configurations:
# GoogleTest's assertions expand into long functions that take the optimiser more than
# half of a test source's compile time, while the code under test keeps -O1 in its
# libraries. In the test configuration they also leave out the address checks, which
# more than double the compile time of those long functions: the code under test keeps
# them in its libraries, and the program links the checker's run-time, which checks
# every allocation and every access that code makes, also to memory a test allocated.
# The undefined-behaviour checks stay on everywhere. Their precompiled header is
# compiled the same way, or the compiler would refuse it (__OPTIMIZE__ and
# __SANITIZE_ADDRESS__ differ).
set(TARVEX_TEST_PROGRAM_OPTIONS "$<$<CONFIG:Test,Tsan>:-O0>" "$<$<CONFIG:Test>:-fno-sanitize=address>")
target_compile_options(tarvex_precompiled_tests PRIVATE ${TARVEX_TEST_PROGRAM_OPTIONS})

# tarvex_precompiled_headers(<target> [TESTS]): the target's C++ sources start
# from the standard library's precompiled header, or with TESTS from the tests'
# (and compile as test programs do).
function(tarvex_precompiled_headers target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(ARG_TESTS)
    target_precompile_headers(${target} REUSE_FROM tarvex_precompiled_tests)
    target_compile_options(${target} PRIVATE ${TARVEX_TEST_PROGRAM_OPTIONS})
  else()
    target_precompile_headers(${target} REUSE_FROM tarvex_precompiled_std)
  endif()
endfunction()

# tarvex_library(<folder> SOURCES <files...> [DEPENDS <project folders...>] [LIBS <other libraries...>]
#                [TESTS])
# The project folders a library depends on are part of its interface; other
# libraries are private to it (only linked through it), so a folder above the
# one that wraps a system library cannot include that library's headers.
# TESTS: the library holds fixtures that the test programs of several folders
# share, compiled once as those programs compile their own sources.
function(tarvex_library folder)
  cmake_parse_arguments(ARG "TESTS" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  set(target tarvex_${folder})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_TESTS)
    tarvex_precompiled_headers(${target} TESTS)
    target_link_libraries(${target} PRIVATE GTest::gtest)
  else()
    tarvex_precompiled_headers(${target})
  endif()
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvex_${dep}>")
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  endif()
endfunction()

# tarvex_hot_kernels(<sources...>): sources of the engine's hot block kernels. The
# optimised configurations build them at -O3 and without their asserts; the test
# configurations keep the asserts. No -march: the sources choose their instruction sets
# at run time, so that the program starts on every x86-64 machine.
function(tarvex_hot_kernels)
  set(optimised "$<CONFIG:RelWithDebInfo,Release,MinSizeRel>")
  set_source_files_properties(${ARGN} PROPERTIES
    COMPILE_OPTIONS "$<${optimised}:-O3>"
    COMPILE_DEFINITIONS "$<${optimised}:NDEBUG>"
    SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tarvex_link(<target> <project folders...>): links whole project libraries into a target.
function(tarvex_link target)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvex_${dep}>")
  endforeach()
endfunction()

# Every test runs in the same language (the user's locale would otherwise
# choose the translation and the fonts), with the program's own fonts (stable
# text metrics on every machine; peers such as fc-match see them too) and with
# the leak checker told about caches of system libraries.
# The address sanitizer of this compiler takes a thread-local block of an opened library
# whose address happens to lie 16 bytes into a page for the header of a C library older
# than 2.25, and reads that block's bounds from the two words before it: the leak
# checker's tracer then scans memory that is not there and dies after every test has
# passed, now and then, in the programs that open plug-ins. With intercept_tls_get_addr=0
# it keeps no list of those blocks, and the leak check leaves them out of its scan.
set(TARVEX_TEST_ENVIRONMENT
  "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LC_MESSAGES=" "LANGUAGE="
  "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/resources/fonts/fonts.conf"
  "ASAN_OPTIONS=intercept_tls_get_addr=0"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-suppressions.txt")

# tarvex_realtime_tests(<ctest entries...>): entries that time the engine's real-time
# threads (or a JACK server) against the clock. They run one at a time (a lock of their
# own) and each holds three of ctest's slots (its test thread, the audio thread and the
# streaming or writer thread), so the processors those threads need stay free: other
# entries go on in the slots left, and where ctest has no more than three slots an entry
# runs alone. They start first, before anything else, rather than waiting at the end for
# the longest entries (a fresh build has no measured costs, so ctest orders by COST).
function(tarvex_realtime_tests)
  set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK tarvex_realtime PROCESSORS 3 COST 10000)
endfunction()

# tarvex_peer_entry(<name> <test program> <filter> <labels> [environment...]): one CTest
# entry of a folder's peer tests, labelled peer as well.
function(tarvex_peer_entry name target filter labels)
  set(environment ${TARVEX_TEST_ENVIRONMENT} ${ARGN})
  add_test(NAME ${name} COMMAND ${target} --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES LABELS "${labels};peer" ENVIRONMENT "${environment}")
endfunction()

# tarvex_tests(<folder> SOURCES <files...> [PEER] [PEER_SHARDS <n>] [PEER_ALONE <filter>]
#              [LABELS <extra labels...>] [DEPENDS <folders...>] [LIBS ...])
# One GoogleTest executable per folder, registered with CTest and labelled by
# folder, linked with the shared test helpers (testsupport/). DEPENDS names
# further test helper libraries built on the folder (testsupport_engine): they
# come first on the link line, as a whole archive may appear only once there.
# Tests whose suite or name contains "Peer" check the program against tools
# nobody here wrote; with PEER they run as a second CTest entry, <folder>_peer,
# labelled peer as well. PEER_SHARDS splits that entry into n entries,
# <folder>_peer_<i>, each running every n-th peer test (GoogleTest's sharding), that
# start right after the real-time entries: the long run of peers that each start a
# program on a display and a server of its own goes side by side, not as the tail.
# PEER_ALONE names the peers (a GoogleTest filter) that time the program against the
# clock as a user's hand would: they run as <folder>_peer_alone, alone and first.
function(tarvex_tests folder)
  cmake_parse_arguments(ARG "PEER" "PEER_SHARDS;PEER_ALONE" "SOURCES;LABELS;DEPENDS;LIBS" ${ARGN})
  set(target ${folder}_tests)
  add_executable(${target} ${ARG_SOURCES})
  tarvex_precompiled_headers(${target} TESTS)
  tarvex_link(${target} ${ARG_DEPENDS} ${folder} testsupport)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  set(labels ${folder} ${ARG_LABELS})
  add_test(NAME ${folder} COMMAND ${target} --gtest_filter=-*Peer*)
  set_tests_properties(${folder} PROPERTIES LABELS "${labels}" ENVIRONMENT "${TARVEX_TEST_ENVIRONMENT}")
  if(NOT ARG_PEER)
    return()
  endif()
  set(peers "*Peer*")
  if(ARG_PEER_ALONE)
    string(APPEND peers "-${ARG_PEER_ALONE}")
    tarvex_peer_entry(${folder}_peer_alone ${target} ${ARG_PEER_ALONE} "${labels}")
    # Keys and clicks timed as a hand times them need the whole machine: nothing else runs.
    set_tests_properties(${folder}_peer_alone PROPERTIES RUN_SERIAL TRUE COST 10000)
  endif()
  if(ARG_PEER_SHARDS)
    math(EXPR last "${ARG_PEER_SHARDS} - 1")
    foreach(shard RANGE ${last})
      tarvex_peer_entry(${folder}_peer_${shard} ${target} ${peers} "${labels}"
                        GTEST_TOTAL_SHARDS=${ARG_PEER_SHARDS} GTEST_SHARD_INDEX=${shard})
      set_tests_properties(${folder}_peer_${shard} PROPERTIES COST 1000 TIMEOUT 600)
    endforeach()
  else()
    tarvex_peer_entry(${folder}_peer ${target} ${peers} "${labels}")
  endif()
endfunction()

# tarvex_embed_blob(<target> <symbol> <file>): compiles a file's bytes into a
# target as `const unsigned char <symbol>[]` and `const std::size_t <symbol>Size`.
function(tarvex_embed_blob target symbol file)
  get_filename_component(input "${file}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DMODE=BLOB "-DOUTPUT=${output}" "-DSYMBOL=${symbol}" "-DINPUT=${input}"
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake"
    DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake"
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE "${output}")
endfunction()

# tarvex_embed_resources(<target> <symbol> <manifest> INCLUDE <header> TYPE <type>):
# compiles the resources a manifest lists into a target as one table (see
# cmake/EmbedFiles.cmake for the manifest's lines).
function(tarvex_embed_resources target symbol manifest)
  cmake_parse_arguments(ARG "" "INCLUDE;TYPE" "" ${ARGN})
  get_filename_component(input "${manifest}" ABSOLUTE)
  get_filename_component(base "${input}" DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${input}")
  file(STRINGS "${input}" lines)
  set(depends "${input}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*[0-9]+[ \t]+[0-9]+[ \t]+([^#]+)")
      string(STRIP "${CMAKE_MATCH_1}" path)
      list(APPEND depends "${base}/${path}")
    endif()
  endforeach()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DMODE=TABLE "-DOUTPUT=${output}" "-DSYMBOL=${symbol}" "-DMANIFEST=${input}"
            "-DINCLUDE=${ARG_INCLUDE}" "-DTYPE=${ARG_TYPE}" -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake"
    DEPENDS ${depends} "${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake"
    COMMENT "Embedding the resources of ${manifest}")
  target_sources(${target} PRIVATE "${output}")
endfunction()
