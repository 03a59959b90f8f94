// ServerClock: the server's time as the client sees it, in seconds. Timers,
// movement filters and movement updates all run on it, so that they agree
// with the server whatever the local frame rate.
//
// World() is the game's clock: the server time of the current world's net
// driver (0 while there is no world or no driver). Owners that keep time
// apart from the world (tools, tests) pass a clock of their own. Game thread.
#pragma once

class ServerClock
{
public:
    virtual ~ServerClock() = default;
    virtual float getServerTime() const = 0;

    static const ServerClock& World();
};
