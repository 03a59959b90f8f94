// The service's side of the ARVLogin documents: it reads the two requests
// and writes the two replies, through the same schema binding as the client
// (net/login/LoginMessages.h has the client's side and the reading rules).
// Each call uses a fresh gSOAP context: any thread.
#pragma once

#include "tools/localserver/weblogin/WebLoginAccounts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct WebLoginRequest
{
    enum class Kind
    {
        Unreadable,
        Login,        // "arvLogin:ARVLoginRequest"
        SelectServer, // "arvLogin:ARVSelectServerRequest"
    };
    Kind kind = Kind::Unreadable;
    std::string accountName;
    std::string passwordDigest;
    std::string sku;
    std::string protocolDigest;
    std::string serverSelection;
};

// What the service hands the client for its chosen world. The login key,
// ticket and session key are secrets: never logged.
struct WebLoginLocation
{
    std::string ip;
    std::uint16_t port = 0;
    std::uint32_t loginKey = 0;
    std::string ticket;
    std::vector<std::uint8_t> sessionKey;
};

class WebLoginMessages
{
public:
    // A request body; Unreadable for anything but one of the two requests.
    static WebLoginRequest readRequest(std::string_view aBody);

    static std::string writeLoginSuccess(const WebLoginAccount& aAccount, const std::vector<WebLoginWorld>& aWorlds);
    static std::string writeLoginError(std::int32_t aNumber, const std::string& aText);
    static std::string writeLocation(const WebLoginLocation& aLocation);
    static std::string writeSelectionError(std::int32_t aNumber, const std::string& aText);
};
