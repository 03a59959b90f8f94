/*
 * Identifies and orders user types by their module and class names.
 */
#include "net/UserDataType.h"

#include "net/DataTypeSignature.h"
#include "net/MetaDataType.h"

void UserDataType::addSignature(MD5& aDigest) const
{
    DataTypeSignature::addName(aDigest, "User");
    aDigest.append(mModuleName);
    aDigest.append(mClassName);
}

bool UserDataType::isLessThan(const DataType& aOther) const
{
    // The base order decides first, in both directions; the names only break its ties.
    if (DataType::isLessThan(aOther))
        return true;
    if (aOther.DataType::isLessThan(*this))
        return false;
    const auto& other = static_cast<const UserDataType&>(aOther);
    // Joined without a separator, as in the signature, so "ab" + "c" and "a" + "bc" tie.
    return mModuleName + mClassName < other.mModuleName + other.mClassName;
}

std::string UserDataType::describe() const
{
    return std::string(metaDataType()->name()) + " by " + mModuleName + "." + mClassName;
}
