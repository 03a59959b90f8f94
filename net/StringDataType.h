// StringDataType: "STRING", narrow (UTF-8) text as a packed length and its
// bytes. Signature "String" and its zero byte.
#pragma once

#include "net/ValueDataType.h"

class StringDataType : public ValueDataType<DRX::String>
{
public:
    using ValueDataType<DRX::String>::ValueDataType;

    void addSignature(MD5& aDigest) const override;
};
