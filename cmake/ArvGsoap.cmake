# XML schema bindings generated with gSOAP 2.8 (wsdl2h and soapcpp2) at build
# time. Nothing generated is committed: it lands in the build tree under
# <build>/schemas/gen/.
#
# The program holds many bindings (DRXWinCrashReport, ARVSystemOptions,
# ARVBindableActions, ARVLogin, CookedData, ...), so every binding lives in
# its own C++ namespace, named after the binding, and they share one
# environment module:
#
#   arv_gsoap_env(<target> HEADER <gsoap header> TYPEMAP <file> [SOURCES ...])
#     The shared environment (schemas/CMakeLists.txt makes it once, as
#     arv_gsoap_env): the SOAP header and fault serialisers, the element
#     dispatchers of the global namespace, the DOM (soap_dom_element, for
#     reading any XML file through gSOAP: include "envH.h"), the default
#     namespace table `namespaces` the runtime library needs, and the custom
#     serialisers every binding shares (schemas/gsoap/). TYPEMAP is the
#     wsdl2h type map every binding starts from.
#
#   arv_gsoap_binding(<Namespace> SCHEMAS <xsd> [<xsd> ...] [TYPEMAP <file>])
#     One binding: target arv_schema_<Namespace>, a static library with the
#     classes of all given schema files (one XSD per XML namespace) in the C++
#     namespace <Namespace>. Include "<Namespace>Binding.h": it brings the
#     classes, their serialisers and the binding's namespace table
#     <Namespace>_namespaces (global, as gSOAP names it). wsdl2h reads
#     the shared type map (strings as wide text, xsd:dateTime as 64-bit
#     seconds) followed by the binding's own TYPEMAP (its namespace
#     prefixes).
#
#   arv_gsoap_binding(<Namespace> HEADER <gsoap header>)
#     The same from a gSOAP declaration header of our own (a web service
#     with its operations): soapcpp2 reads it straight, and the library also
#     holds the client calls (soap_call_<op>) and the service's dispatcher
#     (<Namespace>_serve) with one soap_serve_<op> per operation.
#
# Use of a binding: soap_new1() with symbolic mode flags only (SOAP_XML_TREE
# for plain XML without SOAP id/href, SOAP_C_UTFSTRING, SOAP_XML_STRICT to
# enforce required elements when reading), then
# soap_set_namespaces(ctx, <Namespace>_namespaces). Objects read from a
# document belong to the context and go with soap_destroy/soap_end. Type
# numbers (soap_type()) are the generator's.
#
# All code that includes stdsoap2.h must see the same WITH_* definitions as
# the runtime library (they change struct soap): link arv_gsoap_env or a
# binding target, which carry them.

find_program(ARV_SOAPCPP2 soapcpp2 REQUIRED)
find_program(ARV_WSDL2H wsdl2h REQUIRED)
pkg_check_modules(GSOAP REQUIRED IMPORTED_TARGET gsoap++)
set(ARV_GSOAP_IMPORT_DIR /usr/share/gsoap/import CACHE PATH "gSOAP's #import folder (stlvector.h, dom.h)")

# Generated sources are the generator's code: compiled without our warning
# set, and with the shared environment's globals left to arv_gsoap_env.
function(_arv_gsoap_generated_library target)
  cmake_parse_arguments(A "" "GEN_DIR" "SOURCES;DEFINES;DEPS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} SYSTEM PUBLIC ${A_GEN_DIR})
  target_compile_definitions(${target} PRIVATE ${A_DEFINES})
  target_compile_options(${target} PRIVATE -w)
  target_link_libraries(${target} PUBLIC PkgConfig::GSOAP ${A_DEPS})
endfunction()

function(arv_gsoap_env target)
  cmake_parse_arguments(A "" "HEADER;TYPEMAP" "SOURCES" ${ARGN})
  set(gen ${PROJECT_BINARY_DIR}/schemas/gen/env)
  file(MAKE_DIRECTORY ${gen})
  get_filename_component(header ${A_HEADER} ABSOLUTE)
  get_filename_component(header_dir ${header} DIRECTORY)
  add_custom_command(
    OUTPUT ${gen}/envC.cpp ${gen}/envH.h ${gen}/envStub.h ${gen}/soap.nsmap
    COMMAND ${ARV_SOAPCPP2} -C -L -x -w -penv -d ${gen} -I${header_dir}:${ARV_GSOAP_IMPORT_DIR} ${header}
    DEPENDS ${header}
    COMMENT "gSOAP environment module"
    VERBATIM)
  file(WRITE ${gen}/envNamespaces.cpp.in
    "// Generated: the runtime's default namespace table.\n#include \"envH.h\"\n#include \"soap.nsmap\"\n")
  configure_file(${gen}/envNamespaces.cpp.in ${gen}/envNamespaces.cpp COPYONLY)
  _arv_gsoap_generated_library(${target}_generated GEN_DIR ${gen}
    SOURCES ${gen}/envC.cpp ${gen}/envNamespaces.cpp)
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # The runtime library calls into the generated environment (header, fault
  # and element dispatchers), and nothing before it on a link line may
  # reference those: the whole archive is kept in every program.
  target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}_generated>" PRIVATE arv_warnings)
  get_filename_component(typemap ${A_TYPEMAP} ABSOLUTE)
  set_property(GLOBAL PROPERTY ARV_GSOAP_ENV_TARGET ${target})
  set_property(GLOBAL PROPERTY ARV_GSOAP_IMPORT_PATH ${header_dir}:${ARV_GSOAP_IMPORT_DIR})
  set_property(GLOBAL PROPERTY ARV_GSOAP_TYPEMAP ${typemap})
  # The declarations the bindings #import (custom serialisers): a change
  # regenerates every binding.
  file(GLOB imports CONFIGURE_DEPENDS ${header_dir}/*.h)
  set_property(GLOBAL PROPERTY ARV_GSOAP_IMPORTS ${imports})
endfunction()

function(arv_gsoap_binding ns)
  cmake_parse_arguments(A "" "TYPEMAP;HEADER" "SCHEMAS" ${ARGN})
  if(A_HEADER)
    _arv_gsoap_header_binding(${ns} ${A_HEADER})
    return()
  endif()
  get_property(env_target GLOBAL PROPERTY ARV_GSOAP_ENV_TARGET)
  get_property(import_path GLOBAL PROPERTY ARV_GSOAP_IMPORT_PATH)
  get_property(shared_typemap GLOBAL PROPERTY ARV_GSOAP_TYPEMAP)
  get_property(imports GLOBAL PROPERTY ARV_GSOAP_IMPORTS)
  if(NOT env_target)
    message(FATAL_ERROR "arv_gsoap_binding(${ns}): call arv_gsoap_env first")
  endif()
  set(gen ${PROJECT_BINARY_DIR}/schemas/gen/${ns})
  file(MAKE_DIRECTORY ${gen})

  # The typemap is merged at configure time; editing either part re-runs
  # CMake, and the merged file only changes when its text does.
  set(typemap_parts ${shared_typemap})
  if(A_TYPEMAP)
    get_filename_component(extra ${A_TYPEMAP} ABSOLUTE)
    list(APPEND typemap_parts ${extra})
  endif()
  set(typemap_text "")
  foreach(part IN LISTS typemap_parts)
    file(READ ${part} text)
    string(APPEND typemap_text "${text}\n")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${typemap_parts})
  file(WRITE ${gen}/typemap.dat.in "${typemap_text}")
  configure_file(${gen}/typemap.dat.in ${gen}/typemap.dat COPYONLY)

  set(schemas "")
  foreach(schema IN LISTS A_SCHEMAS)
    get_filename_component(path ${schema} ABSOLUTE)
    list(APPEND schemas ${path})
  endforeach()

  add_custom_command(
    OUTPUT ${gen}/${ns}.h
    COMMAND ${ARV_WSDL2H} -g -L -t ${gen}/typemap.dat -o ${gen}/${ns}.h ${schemas}
    DEPENDS ${schemas} ${gen}/typemap.dat
    COMMENT "wsdl2h: ${ns}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${gen}/${ns}C.cpp ${gen}/${ns}H.h ${gen}/${ns}Stub.h ${gen}/${ns}.nsmap
    COMMAND ${ARV_SOAPCPP2} -n -C -L -x -w -p${ns} -q${ns} -d ${gen} -I${import_path} ${gen}/${ns}.h
    DEPENDS ${gen}/${ns}.h ${imports}
    COMMENT "soapcpp2: ${ns}"
    VERBATIM)

  file(WRITE ${gen}/${ns}Binding.h.in
    "// Generated: the ${ns} schema binding and its namespace table.\n"
    "#pragma once\n\n#include \"${ns}H.h\"\n\n"
    "extern SOAP_NMAC struct Namespace ${ns}_namespaces[];\n")
  configure_file(${gen}/${ns}Binding.h.in ${gen}/${ns}Binding.h COPYONLY)
  file(WRITE ${gen}/${ns}Namespaces.cpp.in
    "// Generated: the ${ns} namespace table.\n#include \"${ns}Binding.h\"\n#include \"${ns}.nsmap\"\n")
  configure_file(${gen}/${ns}Namespaces.cpp.in ${gen}/${ns}Namespaces.cpp COPYONLY)

  _arv_gsoap_generated_library(arv_schema_${ns} GEN_DIR ${gen}
    SOURCES ${gen}/${ns}C.cpp ${gen}/${ns}Namespaces.cpp
    DEFINES WITH_NOGLOBAL
    DEPS ${env_target})
endfunction()

function(_arv_gsoap_header_binding ns header)
  get_property(env_target GLOBAL PROPERTY ARV_GSOAP_ENV_TARGET)
  get_property(import_path GLOBAL PROPERTY ARV_GSOAP_IMPORT_PATH)
  get_property(imports GLOBAL PROPERTY ARV_GSOAP_IMPORTS)
  if(NOT env_target)
    message(FATAL_ERROR "arv_gsoap_binding(${ns}): call arv_gsoap_env first")
  endif()
  set(gen ${PROJECT_BINARY_DIR}/schemas/gen/${ns})
  file(MAKE_DIRECTORY ${gen})
  get_filename_component(path ${header} ABSOLUTE)
  add_custom_command(
    OUTPUT ${gen}/${ns}C.cpp ${gen}/${ns}H.h ${gen}/${ns}Stub.h ${gen}/${ns}.nsmap
           ${gen}/${ns}Client.cpp ${gen}/${ns}Server.cpp
    COMMAND ${ARV_SOAPCPP2} -n -L -x -w -p${ns} -q${ns} -d ${gen} -I${import_path} ${path}
    DEPENDS ${path} ${imports}
    COMMENT "soapcpp2: ${ns}"
    VERBATIM)
  file(WRITE ${gen}/${ns}Binding.h.in
    "// Generated: the ${ns} binding, its calls and its namespace table.\n"
    "#pragma once\n\n#include \"${ns}H.h\"\n\n"
    "extern SOAP_NMAC struct Namespace ${ns}_namespaces[];\n")
  configure_file(${gen}/${ns}Binding.h.in ${gen}/${ns}Binding.h COPYONLY)
  file(WRITE ${gen}/${ns}Namespaces.cpp.in
    "// Generated: the ${ns} namespace table.\n#include \"${ns}Binding.h\"\n#include \"${ns}.nsmap\"\n")
  configure_file(${gen}/${ns}Namespaces.cpp.in ${gen}/${ns}Namespaces.cpp COPYONLY)
  _arv_gsoap_generated_library(arv_schema_${ns} GEN_DIR ${gen}
    SOURCES ${gen}/${ns}C.cpp ${gen}/${ns}Client.cpp ${gen}/${ns}Server.cpp ${gen}/${ns}Namespaces.cpp
    DEFINES WITH_NOGLOBAL
    DEPS ${env_target})
endfunction()
