// gSOAP declaration (read by soapcpp2, not by the C++ compiler) of the
// environment module every binding shares: the DOM of any XML document
// (soap_dom_element), and the SOAP header and fault types of the runtime.
#import "dom.h"
