// FloatDataType: "FLOAT", a 32-bit IEEE 754 float. Signature "Float" and its
// zero byte.
#pragma once

#include "net/ValueDataType.h"

class FloatDataType : public ValueDataType<float>
{
public:
    using ValueDataType<float>::ValueDataType;

    void addSignature(MD5& aDigest) const override;
};
