# cmake -DIN=<generated C.cpp> -DOUT=<file> -P UnRPCValues.cmake
# Rewrites the content-service binding's float and bool texts to what the
# service speaks, where the runtime differs:
# - floats are written "%.9G" with a point whatever the locale; "NaN" for a
#   NaN, "INF" / "-INF" at or beyond the largest finite float (so the
#   largest float and infinity both travel as "INF");
# - "INF" and "+INF" read as the largest finite float, "-INF" as its
#   negative, "NaN" as a NaN; empty text or trailing characters are a type
#   error;
# - an empty bool is a type error, like any text but "true", "false", "1"
#   and "0".
# Fails when the generator's text has changed.
file(READ ${IN} text)
foreach(call soap_float2s soap_s2float)
  string(FIND "${text}" "${call}(soap, " found)
  if(found EQUAL -1)
    message(FATAL_ERROR "UnRPCValues: no ${call} found in ${IN}")
  endif()
  string(REPLACE "${call}(soap, " "arv_unrpc_${call}(soap, " text "${text}")
endforeach()
set(empty_bool "	else if (!*s)\n		return soap->error = SOAP_EMPTY;\n	else\n	{	long n;")
string(FIND "${text}" "${empty_bool}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "UnRPCValues: the bool reader's empty case not found in ${IN}")
endif()
string(REPLACE "${empty_bool}" "	else if (!*s)\n		return soap->error = SOAP_TYPE;\n	else\n	{	long n;" text "${text}")
string(FIND "${text}" "#include \"UnRPCH.h\"" found)
if(found EQUAL -1)
  message(FATAL_ERROR "UnRPCValues: no binding header include in ${IN}")
endif()
file(READ ${CMAKE_CURRENT_LIST_DIR}/UnRPCValues.inc prologue)
string(REPLACE "#include \"UnRPCH.h\"" "#include \"UnRPCH.h\"\n${prologue}" text "${text}")
file(WRITE ${OUT} "${text}")
