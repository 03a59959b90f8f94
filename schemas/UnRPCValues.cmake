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
#   and "0";
# - a null wide-string attribute is left out (the runtime writes it empty,
#   which would read back as an empty name rather than none);
# - a point-set list whose answer breaks off keeps the sets read whole
#   before the break (the runtime drops the whole list); a set cut off
#   itself is never in it.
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
set(null_string [=[soap_set_attr\(soap, "([A-Za-z]+)", (\(\(unrpc__[A-Za-z0-9]+\*\)a\)->[A-Za-z]+) \? soap_wstring2s\(soap, \(\(unrpc__[A-Za-z0-9]+\*\)a\)->[A-Za-z]+\) : "", 2\);]=])
string(REGEX MATCH "${null_string}" found "${text}")
if(NOT found)
  message(FATAL_ERROR "UnRPCValues: no wide-string attribute writer found in ${IN}")
endif()
string(REGEX REPLACE "${null_string}" [=[if (\2) soap_set_attr(soap, "\1", soap_wstring2s(soap, \2), 2);]=] text "${text}")
set(list_reader "SOAP_FMAC4 soap_in_PointerTounrpc__PointSetList2(struct soap *soap")
set(list_reset "		if (!(*a)->soap_in(soap, tag, NULL))\n		{	*a = NULL;\n			return NULL;\n		}")
string(FIND "${text}" "${list_reader}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "UnRPCValues: the point-set list reader not found in ${IN}")
endif()
string(SUBSTRING "${text}" 0 ${at} head)
string(SUBSTRING "${text}" ${at} -1 tail)
string(FIND "${tail}" "${list_reset}" reset_at)
if(reset_at EQUAL -1)
  message(FATAL_ERROR "UnRPCValues: the point-set list reader's reset not found in ${IN}")
endif()
string(LENGTH "${list_reset}" reset_length)
string(SUBSTRING "${tail}" 0 ${reset_at} before)
math(EXPR after_at "${reset_at} + ${reset_length}")
string(SUBSTRING "${tail}" ${after_at} -1 after)
set(text "${head}${before}		if (!(*a)->soap_in(soap, tag, NULL))\n			return NULL;${after}")
file(READ ${CMAKE_CURRENT_LIST_DIR}/UnRPCValues.inc prologue)
string(REPLACE "#include \"UnRPCH.h\"" "#include \"UnRPCH.h\"\n${prologue}" text "${text}")
file(WRITE ${OUT} "${text}")
