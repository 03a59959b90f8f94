#include "tools/localserver/weblogin/WebLoginService.h"

#include "common/DRXLog.h"
#include "tools/localserver/weblogin/WebLoginAccounts.h"
#include "tools/localserver/weblogin/WebLoginCertificates.h"
#include "tools/localserver/weblogin/WebLoginMessages.h"
#include "tools/localserver/weblogin/WebLoginSessions.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    const char* const SessionCookie = "ARVLoginSession";
    const char* const XmlType = "text/xml; charset=utf-8";

    enum ServiceError : std::int32_t
    {
        ERROR_WRONG_LOGIN = 1,
        ERROR_UNKNOWN_WORLD = 2,
        ERROR_NOT_SIGNED_IN = 3,
        ERROR_WORLD_NOT_RUNNING = 4,
        ERROR_UNSUPPORTED_PRODUCT = 5,
        ERROR_MALFORMED_REQUEST = 10,
    };

    // A name from the wire as it may go into the log: bounded, printable.
    std::string loggable(const std::string& aName)
    {
        std::string out = aName.substr(0, 64);
        std::replace_if(out.begin(), out.end(), [](unsigned char aChar) { return aChar < 0x20 || aChar == 0x7F; }, '?');
        return out;
    }

    std::string randomHex(std::size_t aBytes)
    {
        std::vector<unsigned char> bytes(aBytes);
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            throw std::runtime_error("WebLoginService: no random bytes");
        static constexpr char Digits[] = "0123456789abcdef";
        std::string text;
        for (const unsigned char byte : bytes)
        {
            text.push_back(Digits[byte >> 4]);
            text.push_back(Digits[byte & 0x0F]);
        }
        return text;
    }

    // The value of the session cookie in a Cookie header; empty when absent.
    std::string sessionToken(const httplib::Request& aRequest)
    {
        const std::string header = aRequest.get_header_value("Cookie");
        const std::string prefix = std::string(SessionCookie) + "=";
        std::size_t at = 0;
        while (at < header.size())
        {
            while (at < header.size() && (header[at] == ' ' || header[at] == ';'))
                ++at;
            const std::size_t end = std::min(header.find(';', at), header.size());
            if (header.compare(at, prefix.size(), prefix) == 0)
                return header.substr(at + prefix.size(), end - at - prefix.size());
            at = end;
        }
        return {};
    }

    bool sameDigest(const std::string& aStored, std::string aSent)
    {
        std::transform(aSent.begin(), aSent.end(), aSent.begin(), [](unsigned char aChar) { return static_cast<char>(std::toupper(aChar)); });
        return aSent.size() == aStored.size() && CRYPTO_memcmp(aSent.data(), aStored.data(), aStored.size()) == 0;
    }

    class HttpsWebLoginService final : public WebLoginService
    {
    public:
        HttpsWebLoginService(const WebLoginServiceConfig& aConfig)
            : mConfig(aConfig),
              mAccounts(WebLoginAccounts::load(aConfig.accountsFile)),
              mCertificates(WebLoginCertificates::generate()),
              mCaCertPath(aConfig.runFolder / AuthorityFileName),
              mServer(mCertificates.serverCertificate(), mCertificates.serverKey())
        {
            if (!mServer.is_valid())
                throw std::runtime_error("WebLoginService: the TLS server could not be set up");
            mCertificates.writeAuthority(mCaCertPath);

            mServer.new_task_queue = [] { return new httplib::ThreadPool(WorkerThreads); };
            mServer.set_payload_max_length(MaxRequestBytes);
            mServer.set_read_timeout(IoTimeoutSeconds, 0);
            mServer.set_write_timeout(IoTimeoutSeconds, 0);
            mServer.set_keep_alive_timeout(IoTimeoutSeconds);
            mServer.set_keep_alive_max_count(8);
            mServer.Post("/ARVLogin/UserAuth", [this](const httplib::Request& aRequest, httplib::Response& aResponse) {
                onUserAuth(aRequest, aResponse);
            });
            mServer.Post("/ARVLogin/ServerSelection", [this](const httplib::Request& aRequest, httplib::Response& aResponse) {
                onServerSelection(aRequest, aResponse);
            });

            if (aConfig.port == 0)
            {
                const int bound = mServer.bind_to_any_port("127.0.0.1");
                if (bound <= 0)
                    throw std::runtime_error("WebLoginService: no free port on 127.0.0.1");
                mPort = static_cast<std::uint16_t>(bound);
            }
            else
            {
                if (!mServer.bind_to_port("127.0.0.1", aConfig.port))
                    throw std::runtime_error("WebLoginService: port " + std::to_string(aConfig.port) + " on 127.0.0.1 is taken");
                mPort = aConfig.port;
            }
            mThread = std::thread([this] {
                mServer.listen_after_bind();
                mListenEnded = true;
            });
            // The server's stop only takes once its listening loop runs: a stop
            // that came earlier would leave the loop, and the join, waiting for ever.
            while (!mServer.is_running() && !mListenEnded)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            DRX_LOG_INFO(DRX::Log::common(), "WebLoginService: serving " << baseUrl() << " for "
                                                 << mAccounts.accounts().size() << " accounts and "
                                                 << mAccounts.worlds().size() << " worlds");
        }

        ~HttpsWebLoginService() override { stop(); }

        std::uint16_t port() const override { return mPort; }
        std::string baseUrl() const override { return "https://127.0.0.1:" + std::to_string(mPort); }
        const std::filesystem::path& caCertPath() const override { return mCaCertPath; }

        void stop() override
        {
            mServer.stop();
            if (mThread.joinable())
                mThread.join();
        }

    private:
        static void answer(httplib::Response& aResponse, const std::string& aDocument, int aStatus = 200)
        {
            aResponse.status = aStatus;
            aResponse.set_content(aDocument, XmlType);
        }

        void onUserAuth(const httplib::Request& aRequest, httplib::Response& aResponse)
        {
            const WebLoginRequest request = WebLoginMessages::readRequest(aRequest.body);
            if (request.kind != WebLoginRequest::Kind::Login)
            {
                answer(aResponse, WebLoginMessages::writeLoginError(ERROR_MALFORMED_REQUEST, "Malformed request."), 400);
                return;
            }
            if (request.sku != "ARV")
            {
                answer(aResponse, WebLoginMessages::writeLoginError(ERROR_UNSUPPORTED_PRODUCT, "Unsupported product."));
                return;
            }
            const WebLoginAccount* account = mAccounts.findAccount(request.accountName);
            if (account == nullptr || !sameDigest(account->passwordDigest, request.passwordDigest))
            {
                DRX_LOG_WARN(DRX::Log::common(), "WebLoginService: refused the sign-in of '" << loggable(request.accountName) << "'");
                answer(aResponse, WebLoginMessages::writeLoginError(ERROR_WRONG_LOGIN, "Unknown account or wrong password."));
                return;
            }
            const std::string token = mSessions.open(account->name);
            aResponse.set_header("Set-Cookie", std::string(SessionCookie) + "=" + token +
                                                   "; Path=/ARVLogin; Secure; HttpOnly; SameSite=Strict");
            DRX_LOG_INFO(DRX::Log::common(), "WebLoginService: '" << loggable(account->name) << "' signed in");
            answer(aResponse, WebLoginMessages::writeLoginSuccess(*account, mAccounts.worlds()));
        }

        void onServerSelection(const httplib::Request& aRequest, httplib::Response& aResponse)
        {
            const WebLoginRequest request = WebLoginMessages::readRequest(aRequest.body);
            if (request.kind != WebLoginRequest::Kind::SelectServer)
            {
                answer(aResponse, WebLoginMessages::writeSelectionError(ERROR_MALFORMED_REQUEST, "Malformed request."), 400);
                return;
            }
            const std::optional<std::string> accountName = mSessions.accountOf(sessionToken(aRequest));
            const WebLoginAccount* account = accountName ? mAccounts.findAccount(*accountName) : nullptr;
            if (account == nullptr)
            {
                answer(aResponse, WebLoginMessages::writeSelectionError(ERROR_NOT_SIGNED_IN, "Not signed in."));
                return;
            }
            if (mAccounts.findWorld(request.serverSelection) == nullptr)
            {
                answer(aResponse, WebLoginMessages::writeSelectionError(ERROR_UNKNOWN_WORLD, "Unknown world."));
                return;
            }

            WebLoginSelection selection;
            selection.accountName = account->name;
            selection.accountId = account->accountId;
            selection.worldName = request.serverSelection;
            unsigned char keyBytes[4];
            std::vector<std::uint8_t> sessionKey(mConfig.sessionKeyBytes);
            if (RAND_bytes(keyBytes, sizeof keyBytes) != 1 ||
                (!sessionKey.empty() && RAND_bytes(sessionKey.data(), static_cast<int>(sessionKey.size())) != 1))
                throw std::runtime_error("WebLoginService: no random bytes");
            selection.loginKey = static_cast<std::uint32_t>(keyBytes[0]) << 24 | static_cast<std::uint32_t>(keyBytes[1]) << 16 |
                                 static_cast<std::uint32_t>(keyBytes[2]) << 8 | keyBytes[3];
            selection.ticket = randomHex(16);
            selection.sessionKey = std::move(sessionKey);

            std::optional<WebLoginEndpoint> endpoint;
            if (mConfig.worldLocator)
            {
                std::lock_guard lock(mLocatorMutex);
                endpoint = mConfig.worldLocator(selection);
            }
            if (!endpoint)
            {
                answer(aResponse, WebLoginMessages::writeSelectionError(ERROR_WORLD_NOT_RUNNING, "The world is not running."));
                return;
            }
            DRX_LOG_INFO(DRX::Log::common(), "WebLoginService: '" << loggable(account->name) << "' chose '"
                                                 << loggable(selection.worldName) << "'");
            answer(aResponse, WebLoginMessages::writeLocation(
                                  {endpoint->ip, endpoint->port, selection.loginKey, selection.ticket, selection.sessionKey}));
        }

        WebLoginServiceConfig mConfig;
        WebLoginAccounts mAccounts;
        WebLoginCertificates mCertificates;
        std::filesystem::path mCaCertPath;
        WebLoginSessions mSessions;
        std::mutex mLocatorMutex;
        httplib::SSLServer mServer;
        std::uint16_t mPort = 0;
        std::thread mThread;
        std::atomic<bool> mListenEnded{false};
    };
}

std::unique_ptr<WebLoginService> StartWebLoginService(const WebLoginServiceConfig& aConfig)
{
    return std::make_unique<HttpsWebLoginService>(aConfig);
}
