// The web login client: the first stage of the server connection's log-on
// (LoginHandler.h), made for each log-on by WebLoginStarter.
//
// The connection authenticates the account against the web login service
// with HTTPS POSTs whose bodies are the ARVLogin documents (LoginMessages):
// "/ARVLogin/UserAuth" with the account name and the SHA-1 digest of the
// password, then, once a script has chosen a world, "/ARVLogin/ServerSelection".
// The service answers with the account's data and the world list, then with
// the chosen world's BaseApp address, login key, ticket and session key,
// which the second stage (LoginHandler::startBaseAppLogin) takes over.
//
// Every outcome leaves as an event queued on the hub (owned by the hub, no
// subject): Event_NetIn_AccountLoginSuccess {"ExpireDate" int64, "AccountNVP"
// tree of strings, "ShardList" list of trees {"Name", "Fullness", "Busy"}},
// Event_NetIn_ServerSelectSuccess, or Event_NetIn_LoginFailure {"ErrorStr",
// "ErrorNum"}. The trees and lists are DRX::TypedPropertyTree/List. Failure
// numbers: the service's own, -1 a reply that is not one the client can use,
// -2 the transfer failed (no connection, time-out, certificate, protocol,
// HTTP status), -4 the BaseApp's host cannot be resolved, -5 the BaseApp
// stage failed. The first stage's failures end the log-on with
// LogOnStatus::LOG_ON_FAILED, the second stage's with the platform's status.
//
// Ownership and threads: counted like every LoginHandler; the net driver
// holds it from ServerConnection::logOnBegin until logOnComplete. It must
// not outlive its connection. Everything runs on the game thread, inside the
// drains of the connection's nub: the handler's timers poll the transfer
// every 100 ms, process a reply 100 ms after its transfer ended, and drain
// the nub during the BaseApp stage. Only the host-name lookup of a world's
// address blocks.
//
// Secrets: the password, its digest, the login key, the ticket and the
// session key are never logged.
#pragma once

#include "net/login/LoginTransfer.h"
#include "platform/server/LogOnStarter.h"
#include "platform/server/LoginHandler.h"
#include "platform/server/MercuryTimerQueue.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

struct LoginReply;

class LoginReplyHandler final : public LoginHandler, public Mercury::TimerExpiryHandler
{
public:
    // What the timers do; the timers' user argument.
    enum TimerDuty : std::intptr_t
    {
        PROCESS_REPLIES = 0, // one-shot, after a transfer ended
        POLL_BASEAPP = 1,    // repeating, during the BaseApp stage
        POLL_TRANSFER = 2,   // repeating, while a request is in flight
    };
    static constexpr std::int64_t TimerIntervalMicros = 100000;

    // Settings that are not the script's: the transfer's limits (tests
    // shorten the time-outs).
    struct Options
    {
        LoginTransfer::Settings transfer;
    };

    // Starts the first stage of aConnection's log-on: posts the login request
    // to aRequest.server (scheme, host and port, no trailing slash) followed
    // by "/ARVLogin/UserAuth". aRequest.caCertPath is the CA file the
    // service's certificate must chain to (empty: the system's store).
    LoginReplyHandler(ServerConnection& aConnection, const LogOnRequest& aRequest, const Options& aOptions = {});
    ~LoginReplyHandler() override;

    // Posts the server selection of aWorldName. Ignored while a request is in
    // flight and once the log-on is done.
    void selectServer(const std::string& aWorldName) override;

    // The timers' duties (TimerDuty); always 0.
    int onTimer(Mercury::TimerID aId, std::intptr_t aDuty);
    void handleTimeout(Mercury::TimerID aId, void* aArg) override;

    // The one road of every failure of the first stage: the log-on ends with
    // LOG_ON_FAILED and aText, Event_NetIn_LoginFailure is queued, the timers
    // stop. Nothing when the log-on has ended already.
    void reportFailure(const std::string& aText, std::int32_t aNumber);

    // The second stage failed: Event_NetIn_LoginFailure (-5, aMessage) is
    // queued and the log-on ends with aStatus.
    void onBaseAppFailure(LogOnStatusValue aStatus, const std::string& aMessage) override;

    bool requestInFlight() const { return mTransferPollTimer != 0; }

private:
    void queueFailure(const std::string& aText, std::int32_t aNumber);
    void postRequest(const std::string& aPath, std::string aBody);
    void pollTransfer();
    void processReplies();
    void processReply(const std::string& aText);
    void onAccountLoginSuccess(const LoginReply& aReply);
    void onServerSelectionSuccess(const LoginReply& aReply);
    Mercury::TimerID addTimer(TimerDuty aDuty, bool aRepeating);
    void cancelTimer(Mercury::TimerID& aId);

    // Null when it could not be made (the log-on failed at once).
    std::unique_ptr<LoginTransfer> mTransfer;
    // Replies whose transfer ended, oldest first.
    std::deque<std::string> mReplyBuffers;
    std::string mBaseUrl;
    // Timer ids; 0 = none.
    Mercury::TimerID mBaseAppPollTimer = 0;
    Mercury::TimerID mTransferPollTimer = 0;
};
