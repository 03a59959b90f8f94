// The custom xsd:dateTime serialiser every schema binding shares (declared to
// soapcpp2 in LocalDateTime.h; the generated bindings call these functions
// from their own namespaces).
//
// The value is signed 64-bit seconds since 1970-01-01 UTC. It is written as
// the machine's local date and time followed by its offset from UTC (which
// includes the daylight-saving hour while that is in force), for example
// 2008-03-07T15:05:09+01:00; a time that cannot be converted is written as
// 1969-12-31T23:59:59Z. Reading accepts every xsd:dateTime form the runtime
// knows (UTC "Z", offsets, no zone) and converts it to UTC seconds.
#include <stdsoap2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

// Identifies these values in the runtime's id/href tables (only used outside
// tree mode); distinct from every generated type number, which are small
// positive numbers in the environment and negative hashes in the bindings.
static constexpr int LocalDateTimeType = 0x4C445401;

SOAP_FMAC1 void SOAP_FMAC2 soap_default_xsd__dateTime(struct soap*, LONG64* aValue);
SOAP_FMAC3S const char* SOAP_FMAC4S soap_xsd__dateTime2s(struct soap* aSoap, LONG64 aValue);
SOAP_FMAC1 int SOAP_FMAC2 soap_out_xsd__dateTime(struct soap* aSoap, const char* aTag, int aId, const LONG64* aValue,
                                                 const char* aType);
SOAP_FMAC3S int SOAP_FMAC4S soap_s2xsd__dateTime(struct soap* aSoap, const char* aText, LONG64* aValue);
SOAP_FMAC1 LONG64* SOAP_FMAC2 soap_in_xsd__dateTime(struct soap* aSoap, const char* aTag, LONG64* aValue,
                                                    const char* aType);

SOAP_FMAC1 void SOAP_FMAC2 soap_default_xsd__dateTime(struct soap*, LONG64* aValue)
{
    *aValue = 0;
}

SOAP_FMAC3S const char* SOAP_FMAC4S soap_xsd__dateTime2s(struct soap* aSoap, LONG64 aValue)
{
    const std::time_t seconds = static_cast<std::time_t>(aValue);
    std::tm local{};
    char stamp[64];
    if (localtime_r(&seconds, &local) == nullptr ||
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local) == 0)
    {
        std::snprintf(aSoap->tmpbuf, sizeof aSoap->tmpbuf, "1969-12-31T23:59:59Z");
        return aSoap->tmpbuf;
    }
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long absolute = std::labs(offsetMinutes);
    std::snprintf(aSoap->tmpbuf, sizeof aSoap->tmpbuf, "%s%c%02ld:%02ld", stamp, offsetMinutes < 0 ? '-' : '+',
                  absolute / 60, absolute % 60);
    return aSoap->tmpbuf;
}

SOAP_FMAC1 int SOAP_FMAC2 soap_out_xsd__dateTime(struct soap* aSoap, const char* aTag, int aId, const LONG64* aValue,
                                                 const char* aType)
{
    if (soap_element_begin_out(aSoap, aTag, soap_embedded_id(aSoap, aId, aValue, LocalDateTimeType), aType) ||
        soap_string_out(aSoap, soap_xsd__dateTime2s(aSoap, *aValue), 0))
        return aSoap->error;
    return soap_element_end_out(aSoap, aTag);
}

SOAP_FMAC3S int SOAP_FMAC4S soap_s2xsd__dateTime(struct soap* aSoap, const char* aText, LONG64* aValue)
{
    std::time_t seconds = 0;
    const int result = soap_s2dateTime(aSoap, aText, &seconds);
    *aValue = static_cast<LONG64>(seconds);
    return result;
}

SOAP_FMAC1 LONG64* SOAP_FMAC2 soap_in_xsd__dateTime(struct soap* aSoap, const char* aTag, LONG64* aValue,
                                                    const char* aType)
{
    if (soap_element_begin_in(aSoap, aTag, 0, nullptr))
        return nullptr;
    if (*aSoap->type && soap_match_att(aSoap, aSoap->type, aType) && soap_match_att(aSoap, aSoap->type, ":dateTime"))
    {
        aSoap->error = SOAP_TYPE;
        soap_revert(aSoap);
        return nullptr;
    }
    aValue = static_cast<LONG64*>(soap_id_enter(aSoap, aSoap->id, aValue, LocalDateTimeType, sizeof(LONG64), nullptr,
                                                nullptr, nullptr, nullptr));
    if (aValue == nullptr)
        return nullptr;
    if (*aSoap->href == '\0')
    {
        const int error = soap_s2xsd__dateTime(aSoap, soap_value(aSoap), aValue);
        if ((aSoap->body && soap_element_end_in(aSoap, aTag)) || error)
            return nullptr;
    }
    else
    {
        aValue = static_cast<LONG64*>(soap_id_forward(aSoap, aSoap->href, aValue, 0, LocalDateTimeType, 0,
                                                      sizeof(LONG64), 0, nullptr, nullptr));
        if (aSoap->body && soap_element_end_in(aSoap, aTag))
            return nullptr;
    }
    return aValue;
}
