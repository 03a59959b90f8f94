// IntegerDataType<T>: "UINT8", "UINT16", "INT8", "INT16" and "INT32".
//
// T is the property value type (unsigned char, std::uint16_t, char,
// std::int16_t, std::int32_t); the value takes sizeof(T) bytes. Signature:
// "Int" or "Uint", its zero byte, then sizeof(T) as a 32-bit number.
#pragma once

#include "net/DataTypeSignature.h"
#include "net/ValueDataType.h"

#include <type_traits>

template <class T>
class IntegerDataType : public ValueDataType<T>
{
public:
    static_assert(std::is_integral_v<T>);
    using ValueDataType<T>::ValueDataType;

    void addSignature(MD5& aDigest) const override
    {
        // char is "INT8" whatever the platform's char signedness.
        constexpr bool isSigned = std::is_signed_v<T> || std::is_same_v<T, char>;
        DataTypeSignature::addName(aDigest, isSigned ? "Int" : "Uint");
        DataTypeSignature::addInt32(aDigest, static_cast<std::int32_t>(sizeof(T)));
    }
};
