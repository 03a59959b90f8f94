// VectorDataType<V>: "VECTOR2", "VECTOR3" and "VECTOR4" (V: DRX::Vector2,
// DRX::Vector3, DRX::Vector4), the components as 32-bit floats in order.
// Signature "Vector", its zero byte, then the component count as a 32-bit
// number.
#pragma once

#include "net/DataTypeSignature.h"
#include "net/ValueDataType.h"

template <class V>
class VectorDataType : public ValueDataType<V>
{
public:
    static_assert(sizeof(V) % sizeof(float) == 0);
    using ValueDataType<V>::ValueDataType;

    void addSignature(MD5& aDigest) const override
    {
        DataTypeSignature::addName(aDigest, "Vector");
        DataTypeSignature::addInt32(aDigest, static_cast<std::int32_t>(sizeof(V) / sizeof(float)));
    }
};
