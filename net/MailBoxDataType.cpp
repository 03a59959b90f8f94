#include "net/MailBoxDataType.h"

#include "net/DataTypeSignature.h"
#include "net/MetaDataType.h"

void MailBoxDataType::addSignature(MD5& aDigest) const
{
    DataTypeSignature::addName(aDigest, "MailBox");
}

std::string MailBoxDataType::describe() const
{
    return metaDataType()->name();
}
