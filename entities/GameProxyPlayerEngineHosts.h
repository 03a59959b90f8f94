// GameProxyPlayerEngineHosts: the local player proxy's hosts on the engine
// stand-in, made together by the game entity manager: the core (log-on,
// player controller), map travel, targeting (whose view is the first local
// player's controller), status and requests, with the notice of a loaded
// world that map travel waits for. Their engine objects are
// reported to the garbage collector through addReferencedObjects. Game
// thread only.
#pragma once

#include "entities/GameProxyPlayerEngineHost.h"
#include "entities/GameProxyPlayerHosts.h"
#include "entities/PlayerMapTravelEngineHost.h"
#include "entities/PlayerRequestsEngineHost.h"
#include "entities/PlayerStatusEngineHost.h"
#include "entities/PlayerTargetingEngineHost.h"
#include "entities/WorldLoadedNotifier.h"

#include <vector>

class EntityManager;
class PlayerProxyState;
class UObject;

class GameProxyPlayerEngineHosts
{
public:
    explicit GameProxyPlayerEngineHosts(EntityManager& aEntities);
    GameProxyPlayerEngineHosts(const GameProxyPlayerEngineHosts&) = delete;
    GameProxyPlayerEngineHosts& operator=(const GameProxyPlayerEngineHosts&) = delete;

    GameProxyPlayerHosts hosts();
    // The proxy the core host reads the bound and controlled entity of.
    void setProxyState(const PlayerProxyState* aProxy) { mCore.setProxyState(aProxy); }
    void addReferencedObjects(std::vector<UObject*>& aObjects) const;

private:
    GameProxyPlayerEngineHost mCore;
    PlayerMapTravelEngineHost mTravel;
    PlayerTargetingEngineHost mTargeting;
    PlayerStatusEngineHost mStatus;
    PlayerRequestsEngineHost mRequests;
    WorldLoadedNotifier mWorldLoaded;
};
