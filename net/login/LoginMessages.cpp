/*
 * Turns the two client requests into XML text and the service's answers into one LoginReply, with
 * the schema binding's objects living only inside each call. The write methods fill a request
 * object and pass it to WriteLoginDocument. readReply parses the text, looks at the root element's
 * type and hands it to readLogin or readLocation, which pick the alternative the answer carries
 * and copy it out. Both refuse by returning false, and readReply then gives back a default
 * LoginReply.
 */
#include "net/login/LoginMessages.h"

#include "common/DRXString.h"
#include "net/login/LoginSoapContext.h"

#include <algorithm>

namespace
{
    // Null stands for an absent value and stays apart from one that is present but empty, which
    // gives an empty string; the callers decide what absence means.
    std::optional<std::string> text(const wchar_t* aValue)
    {
        if (aValue == nullptr)
            return std::nullopt;
        return DRX::narrow(std::wstring(aValue));
    }

    // Carries an optional enumeration value over as its plain number, so that LoginReply needs no
    // binding types: an enumerator with value 2 becomes 2, a null pointer becomes no value.
    template <class E>
    std::optional<std::int32_t> load(const E* aValue)
    {
        if (aValue == nullptr)
            return std::nullopt;
        return static_cast<std::int32_t>(*aValue);
    }

    LoginServiceError error(const ARVLogin::drxbase__ErrorBase& aError)
    {
        return {aError.ErrorNum, text(aError.ErrorStr)};
    }

    bool readLogin(const ARVLogin::_arvLogin__ARVLoginResponse& aResponse, LoginReply& aReply)
    {
        const auto& choice = aResponse.union_ARVLoginResponse;
        // The discriminator must be tested before a union member is read, since only the member it
        // names holds a valid pointer.
        switch (aResponse.__union_ARVLoginResponse)
        {
        case SOAP_UNION_ARVLogin__arvLogin__union_ARVLoginResponse_ARVLoginSuccess:
        {
            const auto* success = choice.ARVLoginSuccess;
            // Both children must occur once; the binding holds them by pointer
            // so that a missing one shows.
            if (success == nullptr || success->AccountInfo == nullptr || success->ARVShardListResp == nullptr)
                return false;
            aReply.kind = LoginReplyKind::LoginSuccess;
            aReply.expireDate = success->AccountInfo->ExpireDate;
            aReply.accountId = success->AccountInfo->AccountId;
            // A null entry is skipped, while a pair lacking its name or value is kept with that
            // part absent.
            for (const ARVLogin::drxbase__NVP* pair : success->AccountInfo->AccountNVP)
                if (pair != nullptr)
                    aReply.accountValues.push_back({text(pair->Name), text(pair->Value)});
            for (const auto& item : success->ARVShardListResp->__ARVLoginResponse_ARVLoginSuccess_ARVShardListResp_sequence)
                if (item.Shard != nullptr)
                    aReply.shards.push_back({text(item.Shard->ServerName), load(item.Shard->Fullness), load(item.Shard->Busy)});
            return true;
        }
        case SOAP_UNION_ARVLogin__arvLogin__union_ARVLoginResponse_ARVLoginError:
            if (choice.ARVLoginError == nullptr)
                return false;
            aReply.kind = LoginReplyKind::LoginError;
            aReply.error = error(*choice.ARVLoginError);
            return true;
        default:
            return false;
        }
    }

    bool readLocation(const ARVLogin::_arvLogin__ARVServerLocationResponse& aResponse, LoginReply& aReply)
    {
        const auto& choice = aResponse.union_ARVServerLocationResponse;
        switch (aResponse.__union_ARVServerLocationResponse)
        {
        case SOAP_UNION_ARVLogin__arvLogin__union_ARVServerLocationResponse_ServerLocation:
        {
            const auto* location = choice.ServerLocation;
            // The TICKET element itself must be there, but its Ticket text may still be absent;
            // that reply reads as a ServerLocation with no ticket, and the reply handler refuses
            // it.
            if (location == nullptr || location->TICKET == nullptr)
                return false;
            aReply.kind = LoginReplyKind::ServerLocation;
            aReply.location.ip = text(location->IP);
            aReply.location.port = location->Port;
            aReply.location.loginKey = location->BWMailBox;
            // A missing or zero-length key leaves the vector empty and does not make the reply
            // unreadable.
            if (location->SessionKey.__ptr != nullptr && location->SessionKey.__size > 0)
                aReply.location.sessionKey.assign(location->SessionKey.__ptr,
                                                  location->SessionKey.__ptr + location->SessionKey.__size);
            aReply.location.ticket = text(location->TICKET->Ticket);
            return true;
        }
        case SOAP_UNION_ARVLogin__arvLogin__union_ARVServerLocationResponse_ServerSelectionError:
            if (choice.ServerSelectionError == nullptr)
                return false;
            aReply.kind = LoginReplyKind::ServerSelectionError;
            aReply.error = error(*choice.ServerSelectionError);
            return true;
        default:
            return false;
        }
    }
}

std::string LoginMessages::writeLoginRequest(std::string_view aAccountName, std::string_view aPasswordDigest,
                                             std::string_view aProtocolDigest)
{
    // The binding holds its strings as mutable pointers; these copies live
    // until the document is written.
    std::wstring account = DRX::widen(std::string(aAccountName));
    std::wstring password = DRX::widen(std::string(aPasswordDigest));
    std::wstring sku = L"ARV";
    std::wstring digest = DRX::widen(std::string(aProtocolDigest));
    ARVLogin::_arvLogin__ARVLoginRequest request;
    request.AccountName = account.data();
    request.Password = password.data();
    request.SKU = sku.data();
    request.ProtocolDigest = digest.data();
    std::string document = Detail::WriteLoginDocument(request, "arvLogin:ARVLoginRequest");
    // The password digest must not linger in freed memory longer than needed.
    std::fill(password.begin(), password.end(), L'\0');
    return document;
}

std::string LoginMessages::writeSelectServerRequest(std::string_view aWorldName)
{
    // A named copy is needed because the request holds only a pointer into it until
    // WriteLoginDocument returns.
    std::wstring world = DRX::widen(std::string(aWorldName));
    ARVLogin::_arvLogin__ARVSelectServerRequest request;
    request.ServerSelection = world.data();
    return Detail::WriteLoginDocument(request, "arvLogin:ARVSelectServerRequest");
}

LoginReply LoginMessages::readReply(std::string_view aText)
{
    LoginReply reply;
    // The context owns the parsed tree that root points into, so it must stay alive until
    // readLogin or readLocation has copied the values.
    Detail::LoginSoapContext context = Detail::MakeLoginContext();
    if (!context)
        return reply;
    int type = 0;
    // With no zero byte, find returns npos and substr keeps the whole text; with one at index 5,
    // only the first 5 characters are parsed.
    const void* root = Detail::ReadLoginDocument(*context, aText.substr(0, aText.find('\0')), type);
    if (root == nullptr)
        return reply;

    bool readable = true;
    switch (type)
    {
    case SOAP_TYPE_ARVLogin__arvLogin__ARVLoginResponse:
        readable = readLogin(*static_cast<const ARVLogin::_arvLogin__ARVLoginResponse*>(root), reply);
        break;
    case SOAP_TYPE_ARVLogin__arvLogin__ARVServerLocationResponse:
        readable = readLocation(*static_cast<const ARVLogin::_arvLogin__ARVServerLocationResponse*>(root), reply);
        break;
    default:
        reply.kind = LoginReplyKind::OtherType;
        reply.typeNumber = type;
        break;
    }
    // Keeps the rule that an Unreadable reply holds nothing but default values, whatever a reader
    // did before it refused.
    if (!readable)
        reply = LoginReply{};
    return reply;
}
