// WebLoginStarter: the web login as the first stage of every server
// connection's log-on. The game's start-up installs one for the process:
//
//     static WebLoginStarter starter;
//     ServerConnection::setLogOnStarter(&starter);
//
// after which ServerConnection::logOnBegin (the net driver's log-on start,
// with the base URL, account name and password of the script and the
// certificate path of [Engine.Engine] CACertPath) hands each log-on to a new
// LoginReplyHandler. Game thread only; the starter must outlive every
// connection that uses it.
#pragma once

#include "net/login/LoginReplyHandler.h"
#include "platform/server/LogOnStarter.h"

class WebLoginStarter final : public LogOnStarter
{
public:
    explicit WebLoginStarter(const LoginReplyHandler::Options& aOptions = {}) : mOptions(aOptions) {}

    LoginHandlerPtr begin(ServerConnection& aConnection, const LogOnRequest& aRequest) override;

private:
    LoginReplyHandler::Options mOptions;
};
