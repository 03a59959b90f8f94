# The cooked game-data records (arv_schema_CookedData): the nineteen record
# types that the server cooks and the client caches, with the types nested in
# them.
#
# Records are read leniently (no SOAP_XML_STRICT: unknown children and
# attributes are skipped, absent attributes leave their zero), but the
# occurrence checks hold in every mode: a missing required child, an empty
# element of a type with required children, and a sixth dialog button fail
# the read. An empty number attribute reads as 0.
if(NOT TARGET arv_schema_CookedData)
  arv_gsoap_binding(CookedData
    SCHEMAS ${CMAKE_CURRENT_LIST_DIR}/CookedData.xsd
    TYPEMAP ${CMAKE_CURRENT_LIST_DIR}/CookedData.typemap.dat)
  arv_gsoap_required_elements(CookedData EMPTY_NUMBERS)
endif()
