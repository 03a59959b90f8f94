// LogOnStarter: who runs the first stage of a log-on (finding the game
// server and its key and ticket) for ServerConnection::logOnBegin. The login
// subsystem installs the web login's starter at start-up; tests and tools
// install their own. Game thread only.
#pragma once

#include "platform/server/LoginHandler.h"

#include <string>

struct LogOnRequest
{
    std::string server;       // where to log on: the login service's base URL
    std::string accountName;
    std::string password;
    std::string caCertPath;   // certificate file of the login service; empty: the system's
    std::string digestText;   // the entity definitions' digest, 32 upper-case hex digits
};

class LogOnStarter
{
public:
    virtual ~LogOnStarter() = default;
    // A new log-on of aConnection; never null.
    virtual LoginHandlerPtr begin(ServerConnection& aConnection, const LogOnRequest& aRequest) = 0;
};
