// BlobDataType: "BLOB", any bytes, carried as "STRING" is. Its text form is
// one wide character per byte, of the byte's unsigned value, between double
// quotes (bytes need not be text). Signature "Blob" and its zero byte.
#pragma once

#include "net/ValueDataType.h"

class BlobDataType : public ValueDataType<DRX::String>
{
public:
    using ValueDataType<DRX::String>::ValueDataType;

    void addSignature(MD5& aDigest) const override;

protected:
    void writeText(std::wostream& aText, const DRX::String& aValue) const override;
};
