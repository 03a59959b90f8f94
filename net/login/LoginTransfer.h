// One HTTPS POST at a time to the web login service, over libcurl's multi
// interface: start() hands the request over, each poll() advances it without
// blocking on the network, and the poll that finds it ended gives the result.
//
// The same transfer serves every request of one log-on, so the cookies the
// service set with one reply go out with the next request. Cookies live in
// memory only and go with the transfer: nothing is ever written to a file or
// a stream. The service's certificate is always checked, peer and host name,
// against the CA file of the settings (the system's store when it is empty),
// and only HTTPS is spoken. The request body and the reply may hold secrets:
// neither is logged here.
//
// Game thread (the one that owns it); libcurl runs inside poll().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class LoginTransfer
{
public:
    struct Settings
    {
        // PEM file of the certificate authorities that may sign the service's
        // certificate; empty: the system's store.
        std::string caCertPath;
        // Whole request, and connection set-up, in milliseconds.
        std::int64_t timeoutMs = 30000;
        std::int64_t connectTimeoutMs = 30000;
        // A reply beyond this many bytes ends the transfer in error: the
        // service's replies are a few kilobytes, the limit only stops a peer
        // from filling memory.
        std::size_t maxReplyBytes = 1 << 20;
    };

    struct Result
    {
        // True when the service answered with HTTP 2xx; reply holds the body.
        bool succeeded = false;
        std::string reply;
        // Why it failed: libcurl's text of the error, or the HTTP status.
        std::string error;
    };

    // Throws std::runtime_error when libcurl cannot make its handles.
    explicit LoginTransfer(const Settings& aSettings);
    ~LoginTransfer();
    LoginTransfer(const LoginTransfer&) = delete;
    LoginTransfer& operator=(const LoginTransfer&) = delete;

    // Posts aBody to aUrl, with libcurl's default content type for posted
    // data (the service reads the body as the document whatever the type). Nothing is sent before the first poll.
    // False when a request is in flight or libcurl refuses it.
    bool start(const std::string& aUrl, std::string aBody);
    // Advances the request in flight: empty while it runs, the result once
    // when it has ended (then nothing is in flight).
    std::optional<Result> poll();
    bool inFlight() const { return mInFlight; }

private:
    static std::size_t onReceiveData(char* aData, std::size_t aSize, std::size_t aCount, void* aTransfer);
    Result finish(int aCode);

    struct Handles;
    std::unique_ptr<Handles> mHandles;
    Settings mSettings;
    // The document being posted: libcurl reads it in place while sending.
    std::string mBody;
    std::string mReply;
    bool mReplyTooLong = false;
    bool mInFlight = false;
};
