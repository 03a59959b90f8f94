// FixedDictDataType: "FIXED_DICT", a fixed list of named fields (see
// FieldListDataType). Signature "FixedDict" and its zero byte, allowNone as
// one byte, then each field's name and type signature. The declared struct
// name is kept with the type; no operation uses it.
#pragma once

#include "net/FieldListDataType.h"

class FixedDictDataType : public FieldListDataType
{
public:
    FixedDictDataType(const MetaDataType* aMetaDataType, Fields aFields, bool aAllowNone, std::string aStructName)
        : FieldListDataType(aMetaDataType, std::move(aFields), aAllowNone), mStructName(std::move(aStructName))
    {
    }

    const std::string& structName() const { return mStructName; }

    void addSignature(MD5& aDigest) const override { addFieldsSignature(aDigest, "FixedDict"); }

private:
    std::string mStructName;
};
