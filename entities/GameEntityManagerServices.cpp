/*
 * Answers questions about the game entity manager's own objects from mManager and forwards the
 * rest to a replaceable set of feature services. Forwarded calls go through features(), which
 * picks the services set at that moment or a neutral object, so no forwarder tests for null.
 * Nothing is cached here: the controlled entity, the local player and the feature services are
 * looked up again on each call. A missing local player or controlled entity gives NULL_ENTITY,
 * false or no action.
 */
#include "entities/GameEntityManagerServices.h"

#include "entities/GameEntityManager.h"
#include "entities/GameEntityBase.h"
#include "entities/LocalPlayerLink.h"

namespace
{
    // The answers of nothing installed.
    GameEntityServices& Neutral()
    {
        // A separate object rather than GameEntityServices::Get(): while this class is installed,
        // Get() returns this very object and a forwarded call would recurse without end. Its
        // getWorldConstants() still returns constants given to InstallWorldConstants, because the
        // base class reads them from there.
        static GameEntityServices neutral;
        return neutral;
    }
}

// Only stores the two; installing this object is a separate step. aManager is held by reference,
// so it must outlive this object.
GameEntityManagerServices::GameEntityManagerServices(GameEntityManager& aManager, GameEntityServices* aFeatures)
    : mManager(aManager), mFeatures(aFeatures)
{
}

// Takes effect from the next forwarded call. The pointer is used until it is replaced, so whoever
// set it must pass null here before destroying the services.
void GameEntityManagerServices::setFeatureServices(GameEntityServices* aFeatures)
{
    // Never itself: every question would come back here.
    mFeatures = aFeatures != this ? aFeatures : nullptr;
}

GameEntityServices& GameEntityManagerServices::features() const
{
    return mFeatures != nullptr ? *mFeatures : Neutral();
}

GameAppearanceManager* GameEntityManagerServices::getAppearanceManager()
{
    return mManager.getAppearanceManager();
}

std::int32_t GameEntityManagerServices::getControlledEntityId() const
{
    const GameEntityBase* controlled = mManager.getControlledEntity();
    return controlled != nullptr ? controlled->getEntityId() : NULL_ENTITY;
}

// Goes to the local player only, not on to the feature services; without a local player the notice
// is dropped.
void GameEntityManagerServices::onEntityHidden(std::int32_t aEntityId)
{
    if (LocalPlayerLink* proxy = mManager.getLocalPlayer())
        proxy->onEntityHidden(aEntityId);
}
// The manager's class wins. The feature services are asked only when it is null, and their answer
// may be null too.
UClass* GameEntityManagerServices::getGamePawnClass() const
{
    UClass* pawnClass = GameEntityManager::getGamePawnClass();
    return pawnClass != nullptr ? pawnClass : features().getGamePawnClass();
}
// Tests two steps, since the local player can exist before it is bound to an entity; both cases
// give NULL_ENTITY.
std::int32_t GameEntityManagerServices::getLocalPlayerEntityId() const
{
    const LocalPlayerLink* proxy = mManager.getLocalPlayer();
    return proxy != nullptr && proxy->getEntity() != nullptr ? proxy->getEntity()->getEntityId() : NULL_ENTITY;
}

void GameEntityManagerServices::applyLocalTarget(std::int32_t aTargetId)
{
    if (LocalPlayerLink* proxy = mManager.getLocalPlayer())
        proxy->applyLocalTarget(aTargetId);
}
void GameEntityManagerServices::rebindUnitPortrait(std::int32_t aUnit) { features().rebindUnitPortrait(aUnit); }
bool GameEntityManagerServices::isHostile(const GameBeing& aBeing) const
{
    const LocalPlayerLink* proxy = mManager.getLocalPlayer();
    return proxy != nullptr && proxy->isHostile(aBeing);
}

const WorldMovementConstants& GameEntityManagerServices::getWorldConstants() const
{
    return features().getWorldConstants();
}

bool GameEntityManagerServices::isShowNamesEnabled() const { return features().isShowNamesEnabled(); }

std::unique_ptr<EffectSetBase> GameEntityManagerServices::createEffectSet(std::int32_t aEntityId)
{
    return features().createEffectSet(aEntityId);
}

void GameEntityManagerServices::requestKismetEventSet(std::int32_t aSetId) { features().requestKismetEventSet(aSetId); }
void GameEntityManagerServices::connectKismetEventSetReady(GameEntity& aEntity)
{
    features().connectKismetEventSetReady(aEntity);
}
// Reaches the services set now, not those that took the connect, so change the feature services
// only while no entity is connected.
void GameEntityManagerServices::disconnectKismetEventSetReady(GameEntity& aEntity)
{
    features().disconnectKismetEventSetReady(aEntity);
}
void GameEntityManagerServices::loadInteractions() { features().loadInteractions(); }

std::wstring GameEntityManagerServices::findInteractionComponent(std::uint64_t aInteractionMask) const
{
    return features().findInteractionComponent(aInteractionMask);
}

std::wstring GameEntityManagerServices::findInteractionCursor(std::uint64_t aInteractionMask) const
{
    return features().findInteractionCursor(aInteractionMask);
}

void GameEntityManagerServices::requestCookedText(std::int32_t aTextId) { features().requestCookedText(aTextId); }

std::wstring GameEntityManagerServices::getCookedText(const CookedTextType& aElement) const
{
    return features().getCookedText(aElement);
}

bool GameEntityManagerServices::isAbilityCached(std::int32_t aAbilityId) const
{
    return features().isAbilityCached(aAbilityId);
}

std::unique_ptr<AbilitySetBase> GameEntityManagerServices::createSharedAbilitySet()
{
    return features().createSharedAbilitySet();
}
void GameEntityManagerServices::pushMouseCursor(const std::wstring& aImageName) { features().pushMouseCursor(aImageName); }
void GameEntityManagerServices::popMouseCursor() { features().popMouseCursor(); }
