# cmake -DIN=<generated C.cpp> -DOUT=<file> -P CookedDataOccurs.cmake
# Drops the strict-mode condition from the generated occurrence checks
# ("if ((soap->mode & SOAP_XML_STRICT) && <check>)"). The skip of unknown
# elements ("if (((soap->mode & SOAP_XML_STRICT) && !soap->fignore ...") does
# not match and stays lenient. Fails when the generator's text has changed.
file(READ ${IN} text)
string(FIND "${text}" "if ((soap->mode & SOAP_XML_STRICT) && " found)
if(found EQUAL -1)
  message(FATAL_ERROR "CookedDataOccurs: no occurrence check found in ${IN}")
endif()
string(REPLACE "if ((soap->mode & SOAP_XML_STRICT) && " "if (" text "${text}")
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
