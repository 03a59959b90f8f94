/*
 * Adds the type's name to the digest; value handling is inherited.
 */
#include "net/StringDataType.h"

#include "net/DataTypeSignature.h"

void StringDataType::addSignature(MD5& aDigest) const
{
    DataTypeSignature::addName(aDigest, "String");
}
