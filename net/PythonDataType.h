// PythonDataType: "PYTHON", a server-side script value that the client
// neither sends nor receives. Signature "Python" and its zero byte.
#pragma once

#include "net/EmptyDataType.h"

class PythonDataType : public EmptyDataType
{
public:
    using EmptyDataType::EmptyDataType;

    void addSignature(MD5& aDigest) const override;
    std::string describe() const override;
};
