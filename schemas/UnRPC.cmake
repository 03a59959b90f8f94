# The content service's binding (arv_schema_UnRPC), from our own declaration
# header: the 21 data types, the 42 operation messages, the client calls and
# the service's dispatcher.
#
# Read leniently (unknown children skipped, absent attributes left at their
# defaults), with the required children of points and messages enforced in
# every mode. Floats and bools read and write as the service speaks them
# (UnRPCValues.cmake).
if(NOT TARGET arv_schema_UnRPC)
  arv_gsoap_binding(UnRPC HEADER ${CMAKE_CURRENT_LIST_DIR}/UnRPC.gsoap.h)
  arv_gsoap_required_elements(UnRPC)
  set(gen ${PROJECT_BINARY_DIR}/schemas/gen/UnRPC)
  add_custom_command(
    OUTPUT ${gen}/UnRPCValues.cpp
    COMMAND ${CMAKE_COMMAND} -DIN=${gen}/UnRPCChecked.cpp -DOUT=${gen}/UnRPCValues.cpp
            -P ${CMAKE_CURRENT_LIST_DIR}/UnRPCValues.cmake
    DEPENDS ${gen}/UnRPCChecked.cpp ${CMAKE_CURRENT_LIST_DIR}/UnRPCValues.cmake
    COMMENT "UnRPC: the service's float and bool texts"
    VERBATIM)
  get_property(sources TARGET arv_schema_UnRPC PROPERTY SOURCES)
  list(TRANSFORM sources REPLACE "/UnRPCChecked\\.cpp$" "/UnRPCValues.cpp")
  set_property(TARGET arv_schema_UnRPC PROPERTY SOURCES ${sources})
endif()

# The port the editor's content service listens on unless the engine ini
# names another.
set(ARV_CONTENT_SERVICE_PORT 18731 CACHE STRING "Default port of the content service")
