# cmake -P ArvRunWhole.cmake <timeout seconds> <binary>...
# Runs each test binary once as a whole process, one after another, so that
# state one test leaves behind for the next in the same process shows up
# (CTest itself starts every test case in a process of its own). Reports
# every binary that failed and fails when any did.
if(CMAKE_ARGC LESS 5)
  message(FATAL_ERROR "usage: cmake -P ArvRunWhole.cmake <timeout> <binary>...")
endif()
math(EXPR last "${CMAKE_ARGC} - 1")
set(timeout "${CMAKE_ARGV3}")
set(failed "")
foreach(index RANGE 4 ${last})
  set(binary "${CMAKE_ARGV${index}}")
  get_filename_component(dir "${binary}" DIRECTORY)
  get_filename_component(name "${binary}" NAME)
  execute_process(COMMAND "${binary}" --gtest_brief=1
    WORKING_DIRECTORY "${dir}"
    TIMEOUT ${timeout}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(result STREQUAL "0")
    message(STATUS "passed whole: ${name}")
  else()
    message("${output}")
    message(STATUS "FAILED whole: ${name} (${result})")
    list(APPEND failed "${name}")
  endif()
endforeach()
if(failed)
  list(JOIN failed ", " failed)
  message(FATAL_ERROR "test binaries that fail when run whole: ${failed}")
endif()
