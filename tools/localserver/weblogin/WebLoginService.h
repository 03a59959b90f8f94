// The local server's web login service: HTTPS on 127.0.0.1, answering the
// client's two ARVLogin requests for the accounts and worlds of an accounts
// file (WebLoginAccounts.h).
//
//   POST /ARVLogin/UserAuth         login request -> account data and the
//                                   world list, plus a session cookie
//   POST /ARVLogin/ServerSelection  selection request (with that cookie)
//                                   -> the world's BaseApp location
//
// Service errors (numbers of the error replies): 1 unknown account or wrong
// password (one answer for both), 2 unknown world, 3 not signed in (no live
// session cookie), 4 the world is not running, 5 unsupported product; a body
// that is not the path's request gets HTTP 400 with error 10.
//
// Each start makes a new TLS identity (WebLoginCertificates) and writes its
// authority's certificate to "<runFolder>/weblogin-ca.pem": that file is the
// client's CACertPath ([Engine.Engine] CACertPath). For each accepted
// selection the service makes a random login key and ticket (and session
// key, when asked for) and hands them with the account and world to the
// world locator, which tells the game server what to accept and answers
// where its BaseApp listens.
//
// Bounds: loopback only; a few worker threads; request bodies of at most
// 64 KiB; 5-second read and write time-outs; bounded sessions. The service
// logs sign-ins and refusals with the account name, never a digest, key or
// ticket.
//
// Threads: the service runs on a thread of its own and its workers; the
// locator is called on a worker thread, one selection at a time.
// Destruction (or stop) ends and joins them all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One accepted world selection. loginKey, ticket and sessionKey are secrets.
struct WebLoginSelection
{
    std::string accountName;
    std::uint32_t accountId = 0;
    std::string worldName;
    std::uint32_t loginKey = 0;
    std::string ticket; // 32 hexadecimal characters
    std::vector<std::uint8_t> sessionKey;
};

// Where a world's BaseApp listens.
struct WebLoginEndpoint
{
    std::string ip = "127.0.0.1"; // dotted quad or host name
    std::uint16_t port = 0;
};

struct WebLoginServiceConfig
{
    // The accounts and worlds (content/LocalServer/accounts.xml).
    std::filesystem::path accountsFile;
    // Where the authority's certificate is written; must exist.
    std::filesystem::path runFolder;
    // TCP port on 127.0.0.1; 0 takes any free one.
    std::uint16_t port = 0;
    // Bytes of the session key handed out per selection; 0: none, and the
    // BaseApp channel goes unfiltered.
    std::size_t sessionKeyBytes = 0;
    // Where the selected world's BaseApp listens, after it has been told the
    // selection's key and ticket; none when the world is not running. No
    // locator: every selection is answered with error 4.
    std::function<std::optional<WebLoginEndpoint>(const WebLoginSelection&)> worldLocator;
};

class WebLoginService
{
public:
    static constexpr const char* AuthorityFileName = "weblogin-ca.pem";
    // Workers answering requests at once; further connections wait.
    static constexpr int WorkerThreads = 4;
    static constexpr std::size_t MaxRequestBytes = 64 * 1024;
    static constexpr int IoTimeoutSeconds = 5;

    virtual ~WebLoginService() = default;

    // The port it bound on 127.0.0.1.
    virtual std::uint16_t port() const = 0;
    // "https://127.0.0.1:<port>": the client's login service base URL.
    virtual std::string baseUrl() const = 0;
    // The authority's certificate file: the client's CACertPath.
    virtual const std::filesystem::path& caCertPath() const = 0;
    // Stops serving and joins the threads; also done by destruction.
    virtual void stop() = 0;
};

// Reads the accounts, makes the TLS identity, binds and starts serving.
// Throws std::runtime_error saying what failed (the accounts file with its
// element, the certificates, the port).
std::unique_ptr<WebLoginService> StartWebLoginService(const WebLoginServiceConfig& aConfig);
