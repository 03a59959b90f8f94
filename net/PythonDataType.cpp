/*
 * Supplies the signature and a description that is just the kind's own name.
 */
#include "net/PythonDataType.h"

#include "net/DataTypeSignature.h"
#include "net/MetaDataType.h"

void PythonDataType::addSignature(MD5& aDigest) const
{
    DataTypeSignature::addName(aDigest, "Python");
}

std::string PythonDataType::describe() const
{
    return metaDataType()->name();
}
