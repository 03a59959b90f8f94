// ArrayDataType: "ARRAY", a sequence (see SequenceDataType). Signature
// "Array" and its zero byte, the declared size, the element's signature.
#pragma once

#include "net/SequenceDataType.h"

class ArrayDataType : public SequenceDataType
{
public:
    using SequenceDataType::SequenceDataType;

    void addSignature(MD5& aDigest) const override { addSequenceSignature(aDigest, "Array"); }
};
