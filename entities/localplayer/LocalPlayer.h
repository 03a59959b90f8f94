// entities/localplayer/: the local player, the client's own side of the
// server's entities, built on the entity model of entities/ (which never
// includes this folder).
//
// GameLocalPlayer is the local player as the program makes it: the proxy
// (GameProxyPlayer) on the engine's hosts. The game entity manager owns it
// through the model's LocalPlayerLink, made by the maker that Install sets
// (launch/ calls it at start-up), so it lives exactly as long as the manager.
//
// The proxy owns its parts, each a class with a host for what it needs
// outside the model (one header per part for the host's interface and its
// engine implementation; tests give recording hosts):
//   PlayerLogin       log-on, server and character choice, log-off
//                     (PlayerLoginHost, served by the proxy's core host);
//   PlayerMapTravel   the maps the server sends, loading and spawning;
//   PlayerTargeting   the target, hostility, ground targeting;
//   PlayerStatus      experience, performance report, server options;
//   PlayerRequests    one-call requests and debug displays;
//   PlayerFeatureSet  the gameplay feature objects.
// Data flows in as network events (Event_NetIn_*) that the entity model
// raises from server messages; the proxy's handlers live while an entity is
// bound (the account, then the played character). What the parts decide goes
// out through the hosts (the engine, the net driver, the user interface) and
// back to the server through the bound entity's server calls.
//
// Game thread only.
#pragma once

#include "entities/LocalPlayerLink.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/GameProxyPlayerHost.h"
#include "entities/localplayer/GameProxyPlayerHosts.h"
#include "entities/localplayer/PlayerMapTravelHost.h"
#include "entities/localplayer/PlayerRequestsHost.h"
#include "entities/localplayer/PlayerStatusHost.h"
#include "entities/localplayer/PlayerTargetingHost.h"
#include "entities/localplayer/WorldLoadedNotifier.h"

#include <memory>
#include <vector>

class EntityManager;
class GameEntityManager;
class UObject;

// The proxy's hosts on the engine stand-in: the core (log-on, player
// controller), map travel, targeting (whose view is the first local player's
// controller), status and requests, with the notice of a loaded world that
// map travel waits for. Their engine objects are reported to the garbage
// collector through addReferencedObjects.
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

    GameProxyPlayerEngineHost& core() { return mCore; }
    PlayerTargetingEngineHost& targeting() { return mTargeting; }

private:
    GameProxyPlayerEngineHost mCore;
    PlayerMapTravelEngineHost mTravel;
    PlayerTargetingEngineHost mTargeting;
    PlayerStatusEngineHost mStatus;
    PlayerRequestsEngineHost mRequests;
    WorldLoadedNotifier mWorldLoaded;
};

// The proxy and its engine hosts, which outlive it.
class GameLocalPlayer final : public LocalPlayerLink
{
public:
    explicit GameLocalPlayer(GameEntityManager& aManager);
    ~GameLocalPlayer() override;

    // Makes every game entity manager's local player a GameLocalPlayer, the
    // living manager's at once.
    static void Install();

    GameProxyPlayer& proxy() { return *mProxy; }
    GameProxyPlayerEngineHosts& hosts() { return mHosts; }

    GameEntityBase* getEntity() const override { return mProxy->getEntity(); }
    GameEntityBase* getControlledEntity() const override { return mProxy->getControlledEntity(); }
    void onEntityHidden(std::int32_t aEntityId) override { mProxy->onEntityHidden(aEntityId); }
    void applyLocalTarget(std::int32_t aEntityId) override { mProxy->applyLocalTarget(aEntityId); }
    bool isHostile(const GameBeing& aBeing) const override { return mProxy->isHostile(aBeing); }
    void addReferencedObjects(std::vector<UObject*>& aObjects) override;
    // The player controller, the target indicator, the line-of-sight actor
    // and the ground target, in this order, then the portraits'.
    void serializeReferences(FArchive& aArchive) override;

private:
    GameProxyPlayerEngineHosts mHosts;
    std::unique_ptr<GameProxyPlayer> mProxy;
};
