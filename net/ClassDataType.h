// ClassDataType: "CLASS", a fixed list of named fields (see
// FieldListDataType). Signature "Class" and its zero byte, allowNone as one
// byte, then each field's name and type signature.
#pragma once

#include "net/FieldListDataType.h"

class ClassDataType : public FieldListDataType
{
public:
    using FieldListDataType::FieldListDataType;

    void addSignature(MD5& aDigest) const override { addFieldsSignature(aDigest, "Class"); }
};
