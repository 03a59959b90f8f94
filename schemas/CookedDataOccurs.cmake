# cmake -DIN=<generated C.cpp> -DOUT=<file> -P CookedDataOccurs.cmake
# Rewrites the generator's output for the records' reading rules:
# - drops the strict-mode condition from the occurrence checks
#   ("if ((soap->mode & SOAP_XML_STRICT) && <check>)"); the skip of unknown
#   elements ("if (((soap->mode & SOAP_XML_STRICT) && !soap->fignore ...")
#   does not match and stays lenient;
# - reads an empty xsd:int or xsd:unsignedInt attribute as 0, which the
#   runtime would refuse.
# Fails when the generator's text has changed.
file(READ ${IN} text)
string(FIND "${text}" "if ((soap->mode & SOAP_XML_STRICT) && " found)
if(found EQUAL -1)
  message(FATAL_ERROR "CookedDataOccurs: no occurrence check found in ${IN}")
endif()
string(REPLACE "if ((soap->mode & SOAP_XML_STRICT) && " "if (" text "${text}")
foreach(kind int unsignedInt)
  string(FIND "${text}" "soap_s2${kind}(soap, soap_attr_value(soap, " found)
  if(found EQUAL -1)
    message(FATAL_ERROR "CookedDataOccurs: no ${kind} attribute found in ${IN}")
  endif()
  string(REPLACE "soap_s2${kind}(soap, soap_attr_value(soap, " "soap_s2${kind}(soap, arv_cooked_number_attribute(soap, " text "${text}")
endforeach()
set(prologue "#include \"CookedDataH.h\"\n// An empty number attribute reads as 0.\nstatic const char *arv_cooked_number_attribute(struct soap *soap, const char *name, int flag, int occurs)\n{\n\tconst char *value = soap_attr_value(soap, name, flag, occurs);\n\treturn value != NULL && *value == '\\0' ? \"0\" : value;\n}\n")
string(PREPEND text "${prologue}")
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
