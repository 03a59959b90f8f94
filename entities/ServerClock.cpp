/*
 * Every caller of World() shares one stateless clock, which looks GWorld up at each reading and so
 * outlives any single world.
 */
#include "entities/ServerClock.h"

#include "platform/engine/UnWorld.h"

namespace
{
    class WorldServerClock final : public ServerClock
    {
    public:
        float getServerTime() const override
        {
            return GWorld != nullptr ? static_cast<float>(GWorld->GetServerTime()) : 0.0f;
        }
    };
}

const ServerClock& ServerClock::World()
{
    static const WorldServerClock clock;
    return clock;
}
