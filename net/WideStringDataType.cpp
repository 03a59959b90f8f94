/*
 * Adds only a name to the digest, with no parameters after it.
 */
#include "net/WideStringDataType.h"

#include "net/DataTypeSignature.h"

void WideStringDataType::addSignature(MD5& aDigest) const
{
    DataTypeSignature::addName(aDigest, "WString");
}
