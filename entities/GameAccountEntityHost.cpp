/*
 * Keeps one process-wide pointer to the installed host and hands out a function-local neutral
 * instance while that pointer is null, so callers of Get need no null check.
 */
#include "entities/GameAccountEntityHost.h"

namespace
{
    GameAccountEntityHost& Neutral()
    {
        static GameAccountEntityHost host;
        return host;
    }

    GameAccountEntityHost*& Installed()
    {
        static GameAccountEntityHost* host = nullptr;
        return host;
    }
}

GameAccountEntityHost& GameAccountEntityHost::Get()
{
    GameAccountEntityHost* host = Installed();
    return host != nullptr ? *host : Neutral();
}

void GameAccountEntityHost::Install(GameAccountEntityHost* aHost)
{
    Installed() = aHost;
}
