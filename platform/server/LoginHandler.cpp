/*
 * Takes a log-on through its second stage to a single outcome. startBaseAppLogin stores the game
 * server's address and credentials and passes the handler to the connection, which answers through
 * onBaseAppLoggedOn or onBaseAppFailure. The paths share mDone: the first outcome sets it, and a
 * later call then returns without changing anything.
 */
#include "platform/server/LoginHandler.h"

#include "platform/server/DebugFilter.h"
#include "platform/server/ServerConnection.h"
#include "platform/server/ServerProtocol.h"

LoginHandlerPtr LoginHandler::finished(ServerConnection& aConnection, LogOnStatusValue aStatus,
                                       const std::string& aMessage)
{
    LoginHandlerPtr handler(new LoginHandler(aConnection));
    handler->mDone = true;
    handler->mStatus = aStatus;
    handler->mErrorMessage = aMessage;
    return handler;
}

void LoginHandler::startBaseAppLogin(const Mercury::Address& aAddress, std::uint32_t aLoginKey,
                                     const std::string& aTicket, const std::string& aSessionKey)
{
    if (mDone)
        return;
    mBaseAppAddress = aAddress;
    mLoginKey = aLoginKey;
    mTicket = aTicket;
    mSessionKey = aSessionKey;
    // The fields are already stored when this check fails, so the getters return them although
    // nothing is sent.
    if (aTicket.size() > static_cast<std::size_t>(ServerProtocol::MAX_TICKET_LENGTH))
    {
        fail(LogOnStatus::LOGIN_MALFORMED_REQUEST, "The log-on ticket is too long.");
        return;
    }
    INFO_MSG("BaseAppLoginHandler::BaseAppLoginHandler: calling Nub::send\n");
    // Passes a counted handle to this object, so the handler must have been created with new, as
    // in finished().
    mConnection.sendBaseAppLogin(LoginHandlerPtr(this), aAddress, aLoginKey, aTicket);
}

void LoginHandler::onBaseAppLoggedOn()
{
    if (mDone)
        return;
    mStatus = LogOnStatus::LOGGED_ON;
    mDone = true;
}

void LoginHandler::onBaseAppFailure(LogOnStatusValue aStatus, const std::string& aMessage)
{
    fail(aStatus, aMessage);
}

void LoginHandler::fail(LogOnStatusValue aStatus, const std::string& aMessage)
{
    if (mDone)
        return;
    mStatus = aStatus;
    mErrorMessage = aMessage;
    mDone = true;
}
