// The game server's logger, shared by its sources (LocalGameServer*.cpp)
// only.
#pragma once

#include "common/DRXLog.h"

namespace LocalGameServerLog
{
    inline const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr server = log4cxx::Logger::getLogger("drx.localserver");
        return server;
    }
}
