#include "platform/server/BaseAppLoginHandler.h"

#include "platform/server/DebugFilter.h"
#include "platform/server/MercuryNubException.h"
#include "platform/server/ServerConnection.h"
#include "platform/server/ServerProtocol.h"

#include <utility>

BaseAppLoginHandler::BaseAppLoginHandler(ServerConnection& aConnection, LoginHandlerPtr aLogin)
    : mConnection(aConnection), mLogin(std::move(aLogin))
{
}

void BaseAppLoginHandler::handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader,
                                        BinaryIStream& aData, void* aArg)
{
    static_cast<void>(aHeader);
    static_cast<void>(aArg);
    mFinished = true;
    LogOnStatusValue status = 0;
    aData >> status;
    const std::string reason = aData.readString();
    if (aData.error())
    {
        WARNING_MSG("BaseAppLoginHandler: the log-on reply from %s is malformed\n", aSource.toString().c_str());
        status = LogOnStatus::LOGIN_MALFORMED_REQUEST;
    }
    const LoginHandlerPtr login = std::exchange(mLogin, {});
    if (!login)
        return;
    if (status != LogOnStatus::LOGGED_ON)
    {
        login->onBaseAppFailure(status, reason.empty() ? "The game server refused the log-on." : reason);
        return;
    }
    if (!mConnection.openChannel(aSource, login->sessionKey()))
    {
        login->onBaseAppFailure(LogOnStatus::ALREADY_ONLINE_LOCALLY, "The connection is online already.");
        return;
    }
    login->onBaseAppLoggedOn();
}

void BaseAppLoginHandler::handleException(const Mercury::NubException& aException, void* aArg)
{
    static_cast<void>(aArg);
    mFinished = true;
    const LoginHandlerPtr login = std::exchange(mLogin, {});
    if (!login)
        return;
    if (aException.reason() == Mercury::REASON_TIMER_EXPIRED)
        login->onBaseAppFailure(LogOnStatus::CONNECTION_FAILED,
                                "Unable to connect to BaseApp: The client timed out waiting for a response to its "
                                "connection attempt.");
    else
        login->onBaseAppFailure(LogOnStatus::CONNECTION_FAILED,
                                std::string("Unable to connect to BaseApp: ") + Mercury::reasonToString(aException.reason()));
}
