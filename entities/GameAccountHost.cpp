/*
 * Holds the pointer to the installed account host and substitutes a shared neutral object when
 * none is installed; replacing or clearing the pointer deletes nothing.
 */
#include "entities/GameAccountHost.h"

namespace
{
    GameAccountHost& Neutral()
    {
        static GameAccountHost host;
        return host;
    }

    GameAccountHost*& Installed()
    {
        static GameAccountHost* host = nullptr;
        return host;
    }
}

GameAccountHost& GameAccountHost::Get()
{
    GameAccountHost* host = Installed();
    return host != nullptr ? *host : Neutral();
}

void GameAccountHost::Install(GameAccountHost* aHost)
{
    Installed() = aHost;
}
