// BaseAppLoginHandler: the game server's answer to one log-on request. It is
// the request's reply handler on the connection's endpoint, so it lives as
// long as the endpoint may call it: the ServerConnection owns it until it
// has heard the reply or the failure (exactly one of them comes).
//
// On an accepting reply from the address the request went to, it gives the
// connection its channel to that address and marks the log-on done; a
// refusal or a time-out fails the log-on. Game thread only.
#pragma once

#include "platform/server/LoginHandler.h"
#include "platform/server/MercuryMessageHandler.h"

class ServerConnection;

class BaseAppLoginHandler : public Mercury::ReplyMessageHandler
{
public:
    BaseAppLoginHandler(ServerConnection& aConnection, LoginHandlerPtr aLogin);

    void handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader,
                       BinaryIStream& aData, void* aArg) override;
    void handleException(const Mercury::NubException& aException, void* aArg) override;

    // Heard its answer: the connection may delete it.
    bool finished() const { return mFinished; }
    // Stops reporting to the log-on (a newer one took over); the answer is
    // still awaited and then dropped.
    void abandon() { mLogin.reset(); }

private:
    ServerConnection& mConnection;
    LoginHandlerPtr mLogin;
    bool mFinished = false;
};
