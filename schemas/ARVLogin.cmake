# The web login service's messages (arv_schema_ARVLogin): the login and
# server-selection requests and replies, with the base and global
# authentication types they build on. One XSD per XML namespace.
if(NOT TARGET arv_schema_ARVLogin)
  arv_gsoap_binding(ARVLogin
    SCHEMAS ${CMAKE_CURRENT_LIST_DIR}/ARVLogin.xsd
            ${CMAKE_CURRENT_LIST_DIR}/ARVLogin.drxbase.xsd
            ${CMAKE_CURRENT_LIST_DIR}/ARVLogin.ga.xsd
    TYPEMAP ${CMAKE_CURRENT_LIST_DIR}/ARVLogin.typemap.dat)
endif()
