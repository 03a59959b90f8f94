# Project-wide compile settings and the helpers every folder uses.

find_program(ARV_CCACHE ccache)
if(ARV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ARV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ARV_CCACHE})
endif()

# Compressed debug sections: a test run's four build trees take a fraction
# of the disk (gdb, libdw and the sanitizers' symbolizers read them as they are).
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz ARV_HAVE_COMPRESSED_DEBUG)
if(ARV_HAVE_COMPRESSED_DEBUG)
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

# lld links the largest programs several times faster than the default
# linker (the test programs take most of a build's link time). Its build id
# is the same SHA-1 as the default linker's, which crash reports carry.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ARV_HAVE_LLD)
if(ARV_HAVE_LLD)
  add_link_options(-fuse-ld=lld LINKER:--build-id=sha1)
endif()

# Memory bounds the build as well as the cores. Measured peaks of a test
# unit's compile: up to 0.8 GB plain (tests/commands/GameCommandsTest.cpp)
# and 1.16 GB under AddressSanitizer and UndefinedBehaviorSanitizer (the
# same unit; nine in ten under 0.62 GB, half under 0.47 GB); the link of a
# large sanitized program takes up to about 2 GB. Enough of them at once ran
# a machine out of memory, so the test folders' compiles (ARV_HEAVY_POOL,
# set over them at the top) and every link run in Ninja pools sized from
# the machine's memory: two thirds of it for those compiles at their
# largest peak, a third for the links (12 and 3 jobs under the sanitizers on
# 23.5 GB). Library units are smaller, and only the job count bounds them.
# The memory free at configure time is no measure for a whole build: on a
# shared machine it swung between 1.4 and 7.6 GB in a minute.
if(ARV_SANITIZE OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(_arv_job_mb 1280)
  set(_arv_link_mb 2048)
else()
  set(_arv_job_mb 1024)
  set(_arv_link_mb 1024)
endif()
cmake_host_system_information(RESULT _arv_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR _arv_heavy_jobs "${_arv_memory_mb} * 2 / 3 / ${_arv_job_mb}")
math(EXPR _arv_link_jobs "${_arv_memory_mb} / 3 / ${_arv_link_mb}")
foreach(pool _arv_heavy_jobs _arv_link_jobs)
  if(${pool} LESS 1)
    set(${pool} 1)
  endif()
endforeach()
set_property(GLOBAL PROPERTY JOB_POOLS arv_heavy=${_arv_heavy_jobs} arv_link=${_arv_link_jobs})
set(ARV_HEAVY_POOL arv_heavy)
set(CMAKE_JOB_POOL_LINK arv_link)

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(TBB REQUIRED)

add_library(arv_warnings INTERFACE)
target_compile_options(arv_warnings INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Woverloaded-virtual
  $<$<BOOL:${ARV_WERROR}>:-Werror>)
# GCC 12 at -O3 (Release, the benchmarks' build) reports a false overlapping
# memcpy inside std::string's operator+ (GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(arv_warnings INTERFACE $<$<CONFIG:Release>:-Wno-restrict>)
endif()

if(ARV_SANITIZE)
  set(_arv_san_list ${ARV_SANITIZE})
  # "undefined" leaves out float-to-integer conversions of values the integer
  # cannot hold, which are undefined behaviour all the same.
  if("undefined" IN_LIST _arv_san_list AND NOT "float-cast-overflow" IN_LIST _arv_san_list)
    list(APPEND _arv_san_list float-cast-overflow)
  endif()
  string(REPLACE ";" "," _arv_san "${_arv_san_list}")
  # The undefined-behaviour checks' data is most of a sanitized program's
  # size, and a tree of a hundred sanitized test programs filled a CI
  # machine's disk. Two check kinds are left out for it: null pointers, whose
  # dereference AddressSanitizer reports in any case, and alignment, which
  # x86-64 does not fault on; together they were half of each object. The
  # programs link without PIE, which drops a third of each (the relocations
  # of that data); sanitizer stacks symbolise the same.
  # (ThreadSanitizer's memory layout wants PIE, and its tree is small.)
  set(_arv_san_flags -fsanitize=${_arv_san})
  set(_arv_san_link "")
  if("undefined" IN_LIST _arv_san_list)
    list(APPEND _arv_san_flags -fno-sanitize=alignment,null)
    set(_arv_san_link $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  endif()
  # GCC 12 reports false maybe-uninitialized warnings inside the standard
  # library once sanitizer instrumentation is on.
  add_compile_options(${_arv_san_flags} -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  add_link_options(${_arv_san_flags} ${_arv_san_link})
endif()

# arv_library(<name> [SOURCES ...] [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [EXCLUDE ...])
# One static library per folder; the repository root is the include root, so
# code includes "common/DRXPropertyTree.h", "events/EventSignal.h" and so on.
# Without SOURCES, every .cpp of the folder (not of its subfolders) is built,
# less the EXCLUDE names.
function(arv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(excluded IN LISTS A_EXCLUDE)
      list(REMOVE_ITEM A_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE arv_warnings ${A_PRIVATE_DEPS})
endfunction()

# arv_test(<name> LABEL <label> [SOURCES ...] DEPS ...)
# One GoogleTest binary per folder, every case labelled with its folder.
# Without SOURCES, every .cpp of the test folder is built.
function(arv_test name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE arv_warnings ${A_DEPS} arv_global_new GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ARV_CONTENT_DIR="${ARV_CONTENT_DIR}"
    ARV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    $<$<NOT:$<BOOL:${ARV_SANITIZE}>>:ARV_GLOBAL_NEW_LINKED>)
  gtest_discover_tests(${name} PROPERTIES LABELS ${A_LABEL} DISCOVERY_TIMEOUT 60)
  set_property(GLOBAL APPEND PROPERTY ARV_TEST_BINARIES ${name})
endfunction()

# arv_whole_binaries_test(): one test, labelled "whole", that runs every
# arv_test binary as one process (see ArvRunWhole.cmake). Left out of
# sanitizer trees, where it would double the suite's time.
function(arv_whole_binaries_test)
  get_property(binaries GLOBAL PROPERTY ARV_TEST_BINARIES)
  if(ARV_SANITIZE OR NOT binaries)
    return()
  endif()
  set(files "")
  foreach(binary IN LISTS binaries)
    list(APPEND files $<TARGET_FILE:${binary}>)
  endforeach()
  # Each binary's own bound: the slowest take a few minutes whole.
  add_test(NAME Whole.EveryTestBinaryPassesAsOneProcess
    COMMAND ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/cmake/ArvRunWhole.cmake 600 ${files})
  set_tests_properties(Whole.EveryTestBinaryPassesAsOneProcess PROPERTIES LABELS whole TIMEOUT 3600)
endfunction()

include(ArvGsoap)

# arv_xvfb_test(<test name> <program target> SCREEN <WxH> LABELS <labels...> TIMEOUT <s> [ARGS ...])
# A test that draws: the program runs under xvfb-run with Mesa's software
# renderer, when xvfb-run is installed. The window's drivers (Mesa, SDL's
# D-Bus connection) keep allocations past exit that the leak checker would
# report, so it is off for these programs.
find_program(ARV_XVFB_RUN xvfb-run)
function(arv_xvfb_test name target)
  cmake_parse_arguments(A "" "SCREEN;TIMEOUT" "LABELS;ARGS" ${ARGN})
  if(NOT ARV_XVFB_RUN)
    return()
  endif()
  add_test(NAME ${name}
    COMMAND ${ARV_XVFB_RUN} -a -s "-screen 0 ${A_SCREEN}x24" $<TARGET_FILE:${target}> ${A_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;ASAN_OPTIONS=detect_leaks=0")
endfunction()
