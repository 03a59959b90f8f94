// MailBoxDataType: "MAILBOX", a server entity's mailbox, which never reaches
// the client. Signature "MailBox" and its zero byte.
#pragma once

#include "net/EmptyDataType.h"

class MailBoxDataType : public EmptyDataType
{
public:
    using EmptyDataType::EmptyDataType;

    void addSignature(MD5& aDigest) const override;
    std::string describe() const override;
};
