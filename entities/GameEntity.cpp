/*
 * Turns the stored server state of a world object into appearance requests, an interaction cursor
 * and an extra client component. The setters write a field and then go through the base's
 * requestAppearance; createAppearanceJob later reads the fields as they stand at that moment.
 * updateInteraction links flags to looks: it adjusts the interaction type, looks up the matching
 * component and changes mClientComponents through the add and remove methods. connectEvents and
 * disconnectEvents belong in pairs with mEntityId unchanged between them, because the
 * subscriptions are filed under that id.
 */
#include "entities/GameEntity.h"

#include "entities/AppearanceBackend.h"
#include "entities/BaseAppearanceJob.h"
#include "entities/EntityEventHelpers.h"
#include "entities/GameEntityServices.h"
#include "events/EntityEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"

#include <utility>

GameEntity::GameEntity() = default;

GameEntity::~GameEntity()
{
    mClientComponents.clear();
    mBodySetName.clear();
    mKismetEventSet.reset();
    mInteractionComponent.clear();
    mStaticMeshName.clear();
    mProperties.clear();
    mEffects.reset();
}

DRX::RefCountedObj<BaseAppearanceJob> GameEntity::createAppearanceJob(AppearanceBackend& aBackend)
{
    // The mesh name wins over the kit id: an entity with both gets the mesh job.
    if (!mStaticMeshName.empty())
        return aBackend.createStaticMeshJob(mStaticMeshName, mEntityId, mBodySetName, mClientComponents);
    checkMsg(INVALID_APPEARANCE_KIT != mAppearanceKitID, "INVALID_APPEARANCE_KIT != mAppearanceKitID");
    // Null comes back just where GameEntity::hasAppearance is false: no mesh name and kit id -1. A
    // kit id of 7 without a mesh passes on to the placeholder job.
    if (mAppearanceKitID == INVALID_APPEARANCE_KIT)
        return {};
    return aBackend.createMissingAssetJob(mEntityId);
}

void GameEntity::connectEvents()
{
    GameEntityBase::connectEvents();
    ConnectForEntity(mEntityId, this, &GameEntity::onEntityProperty);
    ConnectForEntity(mEntityId, this, &GameEntity::onEntityFlags);
    ConnectForEntity(mEntityId, this, &GameEntity::onStaticMeshNameUpdate);
    ConnectForEntity(mEntityId, this, &GameEntity::onEntityMove);
    ConnectForEntity(mEntityId, this, &GameEntity::onVisible);
    ConnectForEntity(mEntityId, this, &GameEntity::onKismetEventSetUpdate);
    ConnectForEntity(mEntityId, this, &GameEntity::onEntityTint);
    ConnectForEntity(mEntityId, this, &GameEntity::onInteractionType);
    GameEntityServices& services = GameEntityServices::Get();
    services.connectKismetEventSetReady(*this);
    // The old set goes before the new one is created; assignment alone would build the second
    // while the first still existed for the same entity.
    mEffects.reset();
    mEffects = services.createEffectSet(mEntityId);
}

void GameEntity::disconnectEvents()
{
    // Hiding pops a cursor this entity pushed, which would otherwise stay up after the entity
    // stopped listening.
    hideInteractionCursor();
    DisconnectForEntity(mEntityId, this, &GameEntity::onEntityProperty);
    DisconnectForEntity(mEntityId, this, &GameEntity::onEntityFlags);
    DisconnectForEntity(mEntityId, this, &GameEntity::onStaticMeshNameUpdate);
    DisconnectForEntity(mEntityId, this, &GameEntity::onEntityMove);
    DisconnectForEntity(mEntityId, this, &GameEntity::onVisible);
    DisconnectForEntity(mEntityId, this, &GameEntity::onKismetEventSetUpdate);
    DisconnectForEntity(mEntityId, this, &GameEntity::onEntityTint);
    DisconnectForEntity(mEntityId, this, &GameEntity::onInteractionType);
    GameEntityServices::Get().disconnectKismetEventSetReady(*this);
    GameEntityBase::disconnectEvents();
}

// Asks for no update itself. Mesh name, tint and kit id stay, so hasAppearance answers as before.
void GameEntity::clearAppearance()
{
    mBodySetName.clear();
    mClientComponents.clear();
}

bool GameEntity::hasAppearance() const
{
    return mAppearanceKitID != INVALID_APPEARANCE_KIT || !mStaticMeshName.empty();
}

std::int32_t GameEntity::getEntityProperty(std::int32_t aType) const
{
    // A lookup with find adds no entry for an unknown type. Callers cannot tell a stored 0 from a
    // missing property.
    const auto found = mProperties.find(aType);
    return found != mProperties.end() ? found->second : 0;
}

bool GameEntity::isOwnedBy(const GameEntityBase& aEntity) const
{
    // 0 counts as no owner, so an entity without the property never matches one whose id is 0.
    const std::int32_t owner = getEntityProperty(PropertyOwner);
    return owner != 0 && owner == aEntity.getEntityId();
}

void GameEntity::setStaticMeshName(const std::wstring& aName)
{
    mStaticMeshName = aName;
    // An empty name is stored without a request, so the change waits for the next request from
    // another input.
    if (!aName.empty())
        requestAppearance("GameEntity::setStaticMeshName");
}

void GameEntity::setBodySetName(const std::wstring& aName)
{
    mBodySetName = aName;
    if (!aName.empty())
        requestAppearance("GameEntity::setBodySetName");
}

void GameEntity::setTint(const AppearanceTint& aTint)
{
    mTint = aTint;
    mReceivedTintData = true;
    requestAppearance("GameEntity::setTint");
}

void GameEntity::addClientComponent(const std::wstring& aName)
{
    // The set keeps one entry for a name added twice, but the request goes out each time.
    mClientComponents.insert(aName);
    requestAppearance("GameEntity::addClientComponent");
}

void GameEntity::removeClientComponent(const std::wstring& aName)
{
    mClientComponents.erase(aName);
    requestAppearance("GameEntity::removeClientComponent");
}

void GameEntity::setFlags(std::uint64_t aFlags)
{
    mFlags = aFlags;
    // The first flag word asks for an update even when it is 0, the field's initial value. Later
    // words reach the looks only through a component change in updateInteraction.
    if (!mFlagsReceived)
    {
        mFlagsReceived = true;
        requestAppearance("GameEntity::setFlags");
    }
    updateInteraction();
}

void GameEntity::updateInteraction()
{
    // The bit is set or cleared on every call, so it follows isHostile both ways:
    // 0x0100000000000000 becomes 0x2100000000000000 while hostile and returns to its old value
    // afterwards.
    if (isHostile())
        mInteractionType |= InteractionHostileBit;
    else
        mInteractionType &= ~InteractionHostileBit;
    // The shown cursor was chosen for the earlier type; hiding and showing again looks it up for
    // the new one.
    if (mInteractionCursorShown)
    {
        hideInteractionCursor();
        showInteractionCursor();
    }
    GameEntityServices& services = GameEntityServices::Get();
    services.loadInteractions();
    std::wstring component = services.findInteractionComponent(mInteractionType);
    if (component != mInteractionComponent)
    {
        // The new name is in place before either request runs. Going from "A" to "B" removes "A"
        // and adds "B"; going from "A" to none only removes "A".
        std::swap(component, mInteractionComponent);
        // component now holds the old name.
        if (!component.empty())
            removeClientComponent(component);
        if (!mInteractionComponent.empty())
            addClientComponent(mInteractionComponent);
    }
    Event_Entity_InteractionUpdate update;
    update.mEntityId = mEntityId;
    ARVEventManager::GetInstance().EmitImmediate(&update);
}

void GameEntity::showInteractionCursor()
{
    GameEntityServices& services = GameEntityServices::Get();
    services.loadInteractions();
    const std::wstring cursor = services.findInteractionCursor(mInteractionType);
    // The pushed flag stops a repeated call from pushing a second cursor, since hiding pops just
    // one.
    if (!cursor.empty() && !mInteractionCursorPushed)
    {
        services.pushMouseCursor(cursor);
        mInteractionCursorPushed = true;
    }
    mInteractionCursorShown = true;
}

void GameEntity::hideInteractionCursor()
{
    if (!mInteractionCursorShown)
        return;
    if (mInteractionCursorPushed)
    {
        GameEntityServices::Get().popMouseCursor();
        mInteractionCursorPushed = false;
    }
    mInteractionCursorShown = false;
}

void GameEntity::onKismetEventSetReady(std::int32_t aCategory, std::int32_t aKey,
                                       const DRX::RefCountedObj<DRX::CountedBase>& aElement)
{
    // Comparing with the current id ignores an element that arrives for another set: key 12 is
    // dropped while the id is 15.
    if (aCategory == KismetEventSetCategory && aKey == mKismetEventSetId)
        mKismetEventSet = aElement;
}
