/*
 * Adds to the being an aggression level driven by two network events, a flags condition for the
 * appearance and an avatar filter on the pawn. Both event handlers store the level first and then
 * call updateInteraction(), so the refresh works with the new value.
 */
#include "entities/GameMob.h"

#include "entities/BWAvatarFilter.h"
#include "entities/EntityEventHelpers.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnPawn.h"

GameMob::GameMob() = default;

GameMob::~GameMob() = default;

bool GameMob::isReadyForAppearance() const
{
    return GameBeing::isReadyForAppearance() && mFlagsReceived;
}

void GameMob::connectEvents()
{
    GameBeing::connectEvents();
    ConnectForEntity(mEntityId, this, &GameMob::onAggressionOverrideUpdate);
    ConnectForEntity(mEntityId, this, &GameMob::onAggressionOverrideCleared);
}

// Mirrors connectEvents: this class drops its own handlers first and the base class goes last.
void GameMob::disconnectEvents()
{
    DisconnectForEntity(mEntityId, this, &GameMob::onAggressionOverrideUpdate);
    DisconnectForEntity(mEntityId, this, &GameMob::onAggressionOverrideCleared);
    GameBeing::disconnectEvents();
}

void GameMob::onPawnAttached()
{
    GameBeing::onPawnAttached();
    APawn* pawn = mPawn;
    checkMsg(pawn != nullptr, "NULL != pawn");
    if (pawn == nullptr)
        return;
    UBWAvatarFilter* filter = ConstructObject<UBWAvatarFilter>();
    checkMsg(filter != nullptr, "NULL != filter");
    if (filter == nullptr)
        return;
    // The flag and the pawn are set before the filter is assigned, so the pawn never holds a
    // half-prepared filter.
    filter->FilterFlags |= AVATARFILTER_MobOwned;
    filter->Entity = pawn;
    pawn->Filter = filter;
}

void GameMob::onAggressionOverrideUpdate(Event_NetIn_onAggressionOverrideUpdate* aEvent, GameEntitySubject)
{
    char level = 0;
    const bool found = aEvent->getProperty("aAggressionLevel", level);
    checkMsg(found, "aEvent->getProperty<int8>(\"aAggressionLevel\", level)");
    if (!found)
        return;
    // Whether plain char is signed depends on the platform; the cast makes the byte signed before
    // it widens, so 0xFF becomes -1 and not 255.
    mAggressionLevel = static_cast<std::int8_t>(level);
    updateInteraction();
}

void GameMob::onAggressionOverrideCleared(Event_NetIn_onAggressionOverrideCleared*, GameEntitySubject)
{
    mAggressionLevel = DefaultAggressionLevel;
    updateInteraction();
}
