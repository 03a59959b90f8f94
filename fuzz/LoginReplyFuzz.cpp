// Reads the input as the body of the web login service's answer to the
// log-on or to the world selection, as the client reads it. Nothing may
// crash, leak or grow past the reader's limits; an unreadable reply carries
// nothing; a zero byte ends the reply, so whatever follows it changes
// nothing.
#include "net/login/LoginMessages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{
    [[noreturn]] void fault(const char* aWhat)
    {
        std::fprintf(stderr, "%s\n", aWhat);
        std::abort();
    }

    // A UTF-8 byte count: a character of the reader's limit is at most four bytes.
    bool withinLimit(const std::optional<std::string>& aText)
    {
        return !aText || aText->size() <= 4 * static_cast<std::size_t>(LoginMessages::MaxValueLength);
    }

    bool sameReply(const LoginReply& aLeft, const LoginReply& aRight)
    {
        return aLeft.kind == aRight.kind && aLeft.typeNumber == aRight.typeNumber &&
               aLeft.expireDate == aRight.expireDate && aLeft.accountId == aRight.accountId &&
               aLeft.accountValues.size() == aRight.accountValues.size() &&
               aLeft.shards.size() == aRight.shards.size() && aLeft.error.number == aRight.error.number &&
               aLeft.error.text == aRight.error.text && aLeft.location.ip == aRight.location.ip &&
               aLeft.location.port == aRight.location.port && aLeft.location.loginKey == aRight.location.loginKey &&
               aLeft.location.sessionKey == aRight.location.sessionKey &&
               aLeft.location.ticket == aRight.location.ticket;
    }

    void check(const LoginReply& aReply)
    {
        if (aReply.kind == LoginReplyKind::Unreadable && !sameReply(aReply, LoginReply{}))
            fault("an unreadable reply carries values");
        if (aReply.kind != LoginReplyKind::OtherType && aReply.typeNumber != 0)
            fault("a type number on a reply of a known kind");
        if (aReply.accountValues.size() > LoginMessages::MaxListEntries ||
            aReply.shards.size() > LoginMessages::MaxListEntries)
            fault("a list past the reader's limit");
        for (const LoginNameValue& pair : aReply.accountValues)
            if (!withinLimit(pair.name) || !withinLimit(pair.value))
                fault("an account value past the reader's limit");
        for (const LoginShard& shard : aReply.shards)
        {
            if (!withinLimit(shard.name))
                fault("a world name past the reader's limit");
            for (const std::optional<std::int32_t>& load : {shard.fullness, shard.busy})
                if (load && (*load < 0 || *load > 3))
                    fault("a world load outside its four names");
        }
        if (!withinLimit(aReply.error.text) || !withinLimit(aReply.location.ip) ||
            !withinLimit(aReply.location.ticket) ||
            aReply.location.sessionKey.size() > static_cast<std::size_t>(LoginMessages::MaxValueLength))
            fault("a value past the reader's limit");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    // A reply is a few hundred bytes; this keeps each run short.
    if (aSize > (1u << 16))
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(aData), aSize);
    const LoginReply reply = LoginMessages::readReply(text);
    check(reply);

    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos && !sameReply(reply, LoginMessages::readReply(text.substr(0, zero))))
        fault("the bytes after a zero byte changed the reply");
    return 0;
}
