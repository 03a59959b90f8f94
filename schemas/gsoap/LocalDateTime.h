// gSOAP declaration (read by soapcpp2, not by the C++ compiler): xsd:dateTime
// held as signed 64-bit seconds since 1970-01-01 UTC. Serialised by
// LocalDateTime.cpp as the machine's local date and time followed by its
// offset from UTC; read in any xsd:dateTime form.
extern typedef LONG64 xsd__dateTime;
