// UserDataType: "USER_TYPE", a value whose server-side class the
// declaration names ("implementedBy" = module.Class). Its values carry
// nothing on the client. Signature "User" and its zero byte, then the module
// and class names' bytes with no separator.
#pragma once

#include "net/EmptyDataType.h"

#include <string>

class UserDataType : public EmptyDataType
{
public:
    UserDataType(const MetaDataType* aMetaDataType, std::string aModuleName, std::string aClassName)
        : EmptyDataType(aMetaDataType), mModuleName(std::move(aModuleName)), mClassName(std::move(aClassName))
    {
    }

    const std::string& moduleName() const { return mModuleName; }
    const std::string& className() const { return mClassName; }

    void addSignature(MD5& aDigest) const override;
    bool isLessThan(const DataType& aOther) const override;
    // "USER_TYPE by module.Class".
    std::string describe() const override;

private:
    std::string mModuleName;
    std::string mClassName;
};
