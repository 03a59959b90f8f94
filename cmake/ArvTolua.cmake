# Script packages made with tolua++ at build time.
#
# arv_tolua_package(<target> NAME <package> PACKAGES <file.pkg>... [GENERATED <file.pkg>...])
# Runs tolua++ over one main package that pulls in every listed package file
# (one per bound class) and builds the generated binding as the object library
# <target>. tolua++ exits with 0 even when it fails to parse, so the run goes
# through this file in script mode, which fails the build on any error
# report or a missing output.

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${ARV_TOLUA} -D -n ${ARV_TOLUA_NAME} -o ${ARV_TOLUA_CPP} -H ${ARV_TOLUA_H} ${ARV_TOLUA_MAIN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR errors MATCHES "tolua" OR output MATCHES "\\*\\* tolua" OR NOT EXISTS ${ARV_TOLUA_CPP})
    file(REMOVE ${ARV_TOLUA_CPP} ${ARV_TOLUA_H})
    message(FATAL_ERROR "tolua++ failed on ${ARV_TOLUA_MAIN}:\n${output}${errors}")
  endif()
  # Two mends of the generator's wrappers. The nil-self check moves before
  # the other arguments are read: its error leaves by a long jump, which
  # would leak the C++ strings already built. Integer arguments are read
  # through a checked conversion (ScriptGuard.h) that refuses a number
  # outside the type's range with an argument error instead of a cast with
  # undefined behaviour; float arguments likewise.
  file(READ ${ARV_TOLUA_CPP} code)
  string(REGEX REPLACE
    "(\n  [^\n]*\\* self = \\([^\n]*\\)  tolua_tousertype\\(tolua_S,1,0\\);\n)([^#]*)(#ifndef TOLUA_RELEASE\n  if \\(!self\\) tolua_error\\([^\n]*\n#endif\n)"
    "\\1\\3\\2" code "${code}")
  string(REPLACE "((int)  tolua_tonumber(" "(ARVScript::toIntegerArgument<int>(" code "${code}")
  string(REPLACE "((unsigned int)  tolua_tonumber(" "(ARVScript::toIntegerArgument<unsigned int>(" code "${code}")
  string(REPLACE "((float)  tolua_tonumber(" "(ARVScript::toFloatArgument(" code "${code}")
  file(WRITE ${ARV_TOLUA_CPP} "${code}")
  return()
endif()

find_program(ARV_TOLUA NAMES tolua++5.1 tolua++ REQUIRED)
set(ARV_TOLUA_HELPER ${CMAKE_CURRENT_LIST_FILE})

function(arv_tolua_package target)
  cmake_parse_arguments(A "" "NAME" "PACKAGES;GENERATED" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/tolua)
  set(main ${dir}/${A_NAME}.pkg)
  set(text "")
  foreach(pkg IN LISTS A_PACKAGES A_GENERATED)
    get_filename_component(path ${pkg} ABSOLUTE)
    string(APPEND text "$pfile \"${path}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${main} CONTENT "${text}")
  set(cpp ${dir}/tolua_${A_NAME}.cpp)
  set(header ${dir}/tolua_${A_NAME}.h)
  add_custom_command(OUTPUT ${cpp} ${header}
    COMMAND ${CMAKE_COMMAND} -DARV_TOLUA=${ARV_TOLUA} -DARV_TOLUA_NAME=${A_NAME} -DARV_TOLUA_CPP=${cpp}
            -DARV_TOLUA_H=${header} -DARV_TOLUA_MAIN=${main} -P ${ARV_TOLUA_HELPER}
    DEPENDS ${main} ${A_PACKAGES} ${A_GENERATED} ${ARV_TOLUA_HELPER}
    WORKING_DIRECTORY ${dir}
    COMMENT "tolua++ package ${A_NAME}"
    VERBATIM)
  add_library(${target} OBJECT ${cpp})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${dir})
  # The generator's code is not ours to keep warning-free.
  target_compile_options(${target} PRIVATE -w)
endfunction()
