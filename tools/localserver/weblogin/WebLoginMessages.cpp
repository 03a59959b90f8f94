#include "tools/localserver/weblogin/WebLoginMessages.h"

#include "common/DRXString.h"
#include "net/login/LoginSoapContext.h"

#include <deque>

namespace
{
    // Wide copies the binding's string pointers point into; they live until
    // the document is written (a deque never moves its elements).
    class WideTexts
    {
    public:
        wchar_t* add(const std::string& aText)
        {
            mTexts.push_back(DRX::widen(aText));
            return mTexts.back().data();
        }

    private:
        std::deque<std::wstring> mTexts;
    };

    std::string text(const wchar_t* aValue)
    {
        return aValue != nullptr ? DRX::narrow(std::wstring(aValue)) : std::string();
    }
}

WebLoginRequest WebLoginMessages::readRequest(std::string_view aBody)
{
    WebLoginRequest request;
    Detail::LoginSoapContext context = Detail::MakeLoginContext();
    if (!context)
        return request;
    int type = 0;
    const void* root = Detail::ReadLoginDocument(*context, aBody, type);
    if (root == nullptr)
        return request;
    if (type == SOAP_TYPE_ARVLogin__arvLogin__ARVLoginRequest)
    {
        const auto& login = *static_cast<const ARVLogin::_arvLogin__ARVLoginRequest*>(root);
        request.kind = WebLoginRequest::Kind::Login;
        request.accountName = text(login.AccountName);
        request.passwordDigest = text(login.Password);
        request.sku = text(login.SKU);
        request.protocolDigest = text(login.ProtocolDigest);
    }
    else if (type == SOAP_TYPE_ARVLogin__arvLogin__ARVSelectServerRequest)
    {
        request.kind = WebLoginRequest::Kind::SelectServer;
        request.serverSelection = text(static_cast<const ARVLogin::_arvLogin__ARVSelectServerRequest*>(root)->ServerSelection);
    }
    return request;
}

std::string WebLoginMessages::writeLoginSuccess(const WebLoginAccount& aAccount, const std::vector<WebLoginWorld>& aWorlds)
{
    WideTexts texts;
    std::deque<ARVLogin::drxbase__NVP> pairs;
    std::deque<ARVLogin::arvLogin__ServerNameType> shards;
    std::vector<ARVLogin::arvLogin__LoadType> loads;
    loads.reserve(aWorlds.size() * 2);

    ARVLogin::_arvLogin__ARVLoginResponse_ARVLoginSuccess_AccountInfo info;
    info.ExpireDate = aAccount.expireDate;
    info.AccountId = aAccount.accountId;
    for (const auto& [name, value] : aAccount.values)
    {
        ARVLogin::drxbase__NVP& pair = pairs.emplace_back();
        pair.Name = texts.add(name);
        pair.Value = texts.add(value);
        info.AccountNVP.push_back(&pair);
    }
    ARVLogin::_arvLogin__ARVLoginResponse_ARVLoginSuccess_ARVShardListResp list;
    for (const WebLoginWorld& world : aWorlds)
    {
        ARVLogin::arvLogin__ServerNameType& shard = shards.emplace_back();
        shard.ServerName = texts.add(world.name);
        loads.push_back(static_cast<ARVLogin::arvLogin__LoadType>(world.fullness));
        shard.Fullness = &loads.back();
        loads.push_back(static_cast<ARVLogin::arvLogin__LoadType>(world.busy));
        shard.Busy = &loads.back();
        ARVLogin::__arvLogin__ARVLoginResponse_ARVLoginSuccess_ARVShardListResp_sequence item;
        item.Shard = &shard;
        list.__ARVLoginResponse_ARVLoginSuccess_ARVShardListResp_sequence.push_back(item);
    }
    ARVLogin::_arvLogin__ARVLoginResponse_ARVLoginSuccess success;
    success.AccountInfo = &info;
    success.ARVShardListResp = &list;
    ARVLogin::_arvLogin__ARVLoginResponse response;
    response.__union_ARVLoginResponse = SOAP_UNION_ARVLogin__arvLogin__union_ARVLoginResponse_ARVLoginSuccess;
    response.union_ARVLoginResponse.ARVLoginSuccess = &success;
    return Detail::WriteLoginDocument(response, "arvLogin:ARVLoginResponse");
}

std::string WebLoginMessages::writeLoginError(std::int32_t aNumber, const std::string& aText)
{
    WideTexts texts;
    ARVLogin::drxbase__ErrorBase error;
    error.ErrorNum = aNumber;
    error.ErrorStr = texts.add(aText);
    ARVLogin::_arvLogin__ARVLoginResponse response;
    response.__union_ARVLoginResponse = SOAP_UNION_ARVLogin__arvLogin__union_ARVLoginResponse_ARVLoginError;
    response.union_ARVLoginResponse.ARVLoginError = &error;
    return Detail::WriteLoginDocument(response, "arvLogin:ARVLoginResponse");
}

std::string WebLoginMessages::writeLocation(const WebLoginLocation& aLocation)
{
    WideTexts texts;
    std::vector<unsigned char> key(aLocation.sessionKey.begin(), aLocation.sessionKey.end());
    ARVLogin::arvLogin__TicketType ticket;
    ticket.Ticket = texts.add(aLocation.ticket);
    ARVLogin::arvLogin__ServerLocationType location;
    location.TICKET = &ticket;
    location.IP = texts.add(aLocation.ip);
    location.Port = aLocation.port;
    location.BWMailBox = aLocation.loginKey;
    location.SessionKey.__ptr = key.empty() ? nullptr : key.data();
    location.SessionKey.__size = static_cast<int>(key.size());
    ARVLogin::_arvLogin__ARVServerLocationResponse response;
    response.__union_ARVServerLocationResponse = SOAP_UNION_ARVLogin__arvLogin__union_ARVServerLocationResponse_ServerLocation;
    response.union_ARVServerLocationResponse.ServerLocation = &location;
    return Detail::WriteLoginDocument(response, "arvLogin:ARVServerLocationResponse");
}

std::string WebLoginMessages::writeSelectionError(std::int32_t aNumber, const std::string& aText)
{
    WideTexts texts;
    ARVLogin::drxbase__ErrorBase error;
    error.ErrorNum = aNumber;
    error.ErrorStr = texts.add(aText);
    ARVLogin::_arvLogin__ARVServerLocationResponse response;
    response.__union_ARVServerLocationResponse = SOAP_UNION_ARVLogin__arvLogin__union_ARVServerLocationResponse_ServerSelectionError;
    response.union_ARVServerLocationResponse.ServerSelectionError = &error;
    return Detail::WriteLoginDocument(response, "arvLogin:ARVServerLocationResponse");
}
