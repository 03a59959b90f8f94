/*
 * Ties the local player together: the engine hosts are built first, the proxy is built on
 * references to them, and the core host is then given the proxy to read. The entity manager gets
 * such a player from the maker that Install registers. For garbage collection, both halves pass on
 * their engine objects, either into a list or through an archive.
 */
#include "entities/localplayer/LocalPlayer.h"

#include "entities/GameEntityManager.h"
#include "entities/ServerClock.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnSceneView.h"

GameProxyPlayerEngineHosts::GameProxyPlayerEngineHosts(EntityManager& aEntities) : mCore(&aEntities), mTravel(mCore)
{
    // The player sees what the first local player's controller looks at.
    mTargeting.setViewSource([](FSceneViewInit& aView) {
        // Without an engine, a first local player or a controller, the answer is false and aView
        // stays as it came.
        ULocalPlayer* player = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        if (player == nullptr || player->Actor == nullptr)
            return false;
        player->Actor->GetPlayerViewPoint(aView.ViewLocation, aView.ViewRotation, aView.FOV);
        return true;
    });
}

GameProxyPlayerHosts GameProxyPlayerEngineHosts::hosts()
{
    // These are references into this object, so it must stay in place while the proxy uses them.
    return GameProxyPlayerHosts{mCore, mTravel, mTargeting, mStatus, mRequests};
}

void GameProxyPlayerEngineHosts::addReferencedObjects(std::vector<UObject*>& aObjects) const
{
    mCore.addReferencedObjects(aObjects);
    mTargeting.addReferencedObjects(aObjects);
}

GameLocalPlayer::GameLocalPlayer(GameEntityManager& aManager)
    : mHosts(aManager), mProxy(std::make_unique<GameProxyPlayer>(mHosts.hosts(), ServerClock::World()))
{
    // The proxy needs finished hosts to be constructed, so the core host can learn of it only
    // afterwards.
    mHosts.setProxyState(mProxy.get());
}

GameLocalPlayer::~GameLocalPlayer()
{
    // The proxy goes before the hosts it calls.
    mProxy.reset();
}

void GameLocalPlayer::Install()
{
    GameEntityManager::setLocalPlayerMaker(
        [](GameEntityManager& aManager) -> std::unique_ptr<LocalPlayerLink> { return std::make_unique<GameLocalPlayer>(aManager); });
}

void GameLocalPlayer::serializeReferences(FArchive& aArchive)
{
    mHosts.core().serializeReferences(aArchive);
    mHosts.targeting().serializeIndicator(aArchive);
    mProxy->getRequests().serializeReferences(aArchive);
    mHosts.targeting().serializeGroundTarget(aArchive);
    if (PortraitManager* portraits = mProxy->getFeatures().getPortraitManager())
        portraits->serializeReferences(aArchive);
}

void GameLocalPlayer::addReferencedObjects(std::vector<UObject*>& aObjects)
{
    mProxy->addReferencedObjects(aObjects);
    mHosts.addReferencedObjects(aObjects);
}
