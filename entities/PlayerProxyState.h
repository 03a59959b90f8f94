// PlayerProxyState: what the parts of the local player proxy (log-on, map
// travel, targeting, status, requests) read of the proxy itself: the bound
// entity (the account, later the player) and the entity the local player
// steers. GameProxyPlayer implements it; tests give a plain one. Game thread
// only.
#pragma once

#include <cstdint>

class GameEntityBase;

class PlayerProxyState
{
public:
    // Null while no entity is bound.
    virtual GameEntityBase* getEntity() const = 0;
    // Null while nothing is controlled; never set without a bound entity.
    virtual GameEntityBase* getControlledEntity() const = 0;
    // The facing a ring crossing gave for the arrival (engine rotation
    // units), handed out once; false when there is none.
    virtual bool takeArrivalRotation(std::int32_t& /*aPitch*/, std::int32_t& /*aYaw*/, std::int32_t& /*aRoll*/)
    {
        return false;
    }

protected:
    ~PlayerProxyState() = default;
};
