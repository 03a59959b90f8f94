// WideStringDataType: "WSTRING", wide text in the tree; on the wire its UTF-8
// form as a packed length and the bytes, as the server sends and expects it.
// Signature "WString" and its zero byte.
#pragma once

#include "net/ValueDataType.h"

class WideStringDataType : public ValueDataType<DRX::WString>
{
public:
    using ValueDataType<DRX::WString>::ValueDataType;

    void addSignature(MD5& aDigest) const override;
};
