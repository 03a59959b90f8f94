// TupleDataType: "TUPLE", a sequence (see SequenceDataType) that carries any
// number of elements whatever its declared size. Signature "Tuple" and its
// zero byte, the declared size, the element's signature.
#pragma once

#include "net/SequenceDataType.h"

class TupleDataType : public SequenceDataType
{
public:
    using SequenceDataType::SequenceDataType;

    void addSignature(MD5& aDigest) const override { addSequenceSignature(aDigest, "Tuple"); }
};
