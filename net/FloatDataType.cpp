#include "net/FloatDataType.h"

#include "net/DataTypeSignature.h"

void FloatDataType::addSignature(MD5& aDigest) const
{
    DataTypeSignature::addName(aDigest, "Float");
}
