# cmake -DIN=<generated C.cpp> -DOUT=<file> [-DEMPTY_NUMBERS=ON]
#       [-DRUNS=<element>,... -DRUNS_IN=<flag of a single child>] -P GsoapOccurs.cmake
# Rewrites the generator's output for the lenient reading with required
# elements that the cooked records, the tables of contents and the window
# states share:
# - drops the strict-mode condition from the occurrence checks
#   ("if ((soap->mode & SOAP_XML_STRICT) && <check>)"), so a missing
#   required child, or an empty element of a type with required children,
#   fails the read in every mode; the skip of unknown elements
#   ("if (((soap->mode & SOAP_XML_STRICT) && !soap->fignore ...") does not
#   match and stays lenient;
# - with EMPTY_NUMBERS, reads an empty xsd:int or xsd:unsignedInt attribute
#   as 0, which the runtime would refuse;
# - each element of RUNS, a list the generator collects from anywhere in
#   its structure, is read as one uninterrupted run: once another element
#   has followed the first run, later ones are skipped like unknown
#   elements. RUNS_IN names the occurrence flag of another child of that
#   structure, after whose declaration the run flags are declared.
# Fails when the generator's text has changed.
file(READ ${IN} text)
get_filename_component(name ${IN} NAME_WE)
string(FIND "${text}" "if ((soap->mode & SOAP_XML_STRICT) && " found)
if(found EQUAL -1)
  message(FATAL_ERROR "GsoapOccurs: no occurrence check found in ${IN}")
endif()
string(REPLACE "if ((soap->mode & SOAP_XML_STRICT) && " "if (" text "${text}")
if(EMPTY_NUMBERS)
  foreach(kind int unsignedInt)
    string(FIND "${text}" "soap_s2${kind}(soap, soap_attr_value(soap, " found)
    if(found EQUAL -1)
      message(FATAL_ERROR "GsoapOccurs: no ${kind} attribute found in ${IN}")
    endif()
    string(REPLACE "soap_s2${kind}(soap, soap_attr_value(soap, " "soap_s2${kind}(soap, arv_number_attribute(soap, " text "${text}")
  endforeach()
  string(REGEX REPLACE "C$" "H.h" header ${name})
  set(prologue "#include \"${header}\"\n// An empty number attribute reads as 0.\nstatic const char *arv_number_attribute(struct soap *soap, const char *name, int flag, int occurs)\n{\n\tconst char *value = soap_attr_value(soap, name, flag, occurs);\n\treturn value != NULL && *value == '\\0' ? \"0\" : value;\n}\n")
  string(PREPEND text "${prologue}")
endif()
if(RUNS)
  string(REPLACE "," ";" runs "${RUNS}")
  set(flags "")
  foreach(run IN LISTS runs)
    set(pattern "if \\(soap->error == SOAP_TAG_MISMATCH\\)(\n\t\t\t{\tif \\(soap_in_std__vectorTemplateOf[A-Za-z0-9_]*\\(soap, \"${run}\", [^\n]*\\)\\)\n\t\t\t\t\t)continue;")
    string(REGEX MATCH "${pattern}" match "${text}")
    if(match STREQUAL "")
      message(FATAL_ERROR "GsoapOccurs: no reader of the run ${run} found in ${IN}")
    endif()
    string(REGEX REPLACE "${pattern}"
      "if (soap_flag_${run}_run && soap->error == SOAP_TAG_MISMATCH)\\1{\tsoap_flag_${run}_run = 0;\n\t\t\t\t\t\tcontinue;\n\t\t\t\t\t}"
      text "${text}")
    string(APPEND flags "\tsize_t soap_flag_${run}_run = 1;\n")
  endforeach()
  string(FIND "${text}" "\tsize_t ${RUNS_IN} = 1;\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "GsoapOccurs: no flag ${RUNS_IN} found in ${IN}")
  endif()
  string(REPLACE "\tsize_t ${RUNS_IN} = 1;\n" "\tsize_t ${RUNS_IN} = 1;\n${flags}" text "${text}")
endif()
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
