// LoginHandler: one log-on of a ServerConnection in progress, from
// ServerConnection::logOnBegin until ServerConnection::logOnComplete.
//
// A log-on has two stages. The first finds the game server and gets a login
// key and ticket for it: the web login service, whose handler derives from
// this class (it answers selectServer). The second is the platform's own:
// startBaseAppLogin sends the key and ticket to the game server, which
// answers by opening the connection's channel (the handler is then done
// with LOGGED_ON) or by refusing. Every failure ends the log-on through
// fail(); done() tells the net driver that logOnComplete may be called.
//
// Counted: the net driver holds the handle; the connection holds one while
// the game server's answer is awaited. The handler must not outlive its
// connection's use: the owner releases it before destroying the connection.
// Game thread only.
#pragma once

#include "platform/server/LogOnStatus.h"
#include "platform/server/MercuryAddress.h"
#include "platform/server/ReferenceCount.h"

#include <cstdint>
#include <string>

class ServerConnection;

class LoginHandler : public ReferenceCount
{
public:
    explicit LoginHandler(ServerConnection& aConnection) : mConnection(aConnection) {}
    LoginHandler(const LoginHandler&) = delete;
    LoginHandler& operator=(const LoginHandler&) = delete;

    // A handler that is done from the start with aStatus and aMessage.
    static SmartPointer<LoginHandler> finished(ServerConnection& aConnection, LogOnStatusValue aStatus,
                                                     const std::string& aMessage);

    bool done() const { return mDone; }
    LogOnStatusValue status() const { return mStatus; }
    const std::string& errorMessage() const { return mErrorMessage; }
    const Mercury::Address& baseAppAddress() const { return mBaseAppAddress; }
    std::uint32_t loginKey() const { return mLoginKey; }
    const std::string& ticket() const { return mTicket; }
    const std::string& sessionKey() const { return mSessionKey; }

    // The player chose the world aServerName. Only a stage that lists
    // worlds does anything with it.
    virtual void selectServer(const std::string& aServerName) { static_cast<void>(aServerName); }

    // The second stage: asks the game server at aAddress to accept aLoginKey
    // and aTicket. A ticket longer than ServerProtocol::MAX_TICKET_LENGTH
    // fails the log-on at once (LOGIN_MALFORMED_REQUEST).
    void startBaseAppLogin(const Mercury::Address& aAddress, std::uint32_t aLoginKey, const std::string& aTicket,
                           const std::string& aSessionKey);

    // Called by the connection with the game server's answer.
    void onBaseAppLoggedOn();
    // The game server refused (its status) or did not answer in time
    // (CONNECTION_FAILED). A stage with events of its own reports the
    // failure there too; the default only fails.
    virtual void onBaseAppFailure(LogOnStatusValue aStatus, const std::string& aMessage);

    // Ends the log-on with a failure; the first outcome stays.
    void fail(LogOnStatusValue aStatus, const std::string& aMessage);

protected:
    ServerConnection& connection() const { return mConnection; }

private:
    ServerConnection& mConnection;
    bool mDone = false;
    LogOnStatusValue mStatus = LogOnStatus::NOT_SET;
    std::string mErrorMessage;
    Mercury::Address mBaseAppAddress;
    std::uint32_t mLoginKey = 0;
    std::string mTicket;
    std::string mSessionKey;
};

using LoginHandlerPtr = SmartPointer<LoginHandler>;
