# The cooked game-data records (arv_schema_CookedData): the nineteen record
# types that the server cooks and the client caches, with the types nested in
# them.
#
# Records are read leniently (no SOAP_XML_STRICT: unknown children and
# attributes are skipped, absent attributes leave their zero), but the
# occurrence checks hold in every mode: a missing required child, an empty
# element of a type with required children, and a sixth dialog button fail
# the read. The generator makes those checks in strict mode only, so its
# output is rewritten (CookedDataOccurs.cmake) before it is compiled.
if(NOT TARGET arv_schema_CookedData)
  arv_gsoap_binding(CookedData
    SCHEMAS ${CMAKE_CURRENT_LIST_DIR}/CookedData.xsd
    TYPEMAP ${CMAKE_CURRENT_LIST_DIR}/CookedData.typemap.dat)
  set(_cooked_gen ${PROJECT_BINARY_DIR}/schemas/gen/CookedData)
  add_custom_command(
    OUTPUT ${_cooked_gen}/CookedDataChecked.cpp
    COMMAND ${CMAKE_COMMAND} -DIN=${_cooked_gen}/CookedDataC.cpp -DOUT=${_cooked_gen}/CookedDataChecked.cpp
            -P ${CMAKE_CURRENT_LIST_DIR}/CookedDataOccurs.cmake
    DEPENDS ${_cooked_gen}/CookedDataC.cpp ${CMAKE_CURRENT_LIST_DIR}/CookedDataOccurs.cmake
    COMMENT "CookedData: occurrence checks in every mode"
    VERBATIM)
  set_property(TARGET arv_schema_CookedData PROPERTY SOURCES
    ${_cooked_gen}/CookedDataChecked.cpp ${_cooked_gen}/CookedDataNamespaces.cpp)
endif()
