/*
 * Adapts one entity, known by its id, to the preview operations of character creation. Each
 * operation looks the being up again through FindBeing and returns a default or does nothing when
 * there is none, so no pointer is kept between calls. Colours and rotations are converted field by
 * field between the creation types and the engine's. Stopping the turn-in-place goes through the
 * installed host instead of the being.
 */
#include "entities/GameAccountEntityPreview.h"

#include "entities/EntityManager.h"
#include "entities/GameAccountEntityHost.h"
#include "entities/GameBeing.h"
#include "platform/engine/UnPawn.h"

namespace
{
    FLinearColor ToEngine(const CreationLinearColor& aColor) { return {aColor.r, aColor.g, aColor.b, aColor.a}; }
}

GameBeing* GameAccountEntityPreview::FindBeing(std::int32_t aEntityId)
{
    // The cast also gives null for an entity that is not a GameBeing, so callers cover both cases
    // with one test.
    return dynamic_cast<GameBeing*>(EntityManager::FindEntity(aEntityId, false));
}

CreationRotation GameAccountEntityPreview::rotation() const
{
    const GameBeing* being = FindBeing(mEntityId);
    if (being == nullptr)
        return {};
    const FRotator rotation = being->getRotation();
    return {rotation.Pitch, rotation.Yaw, rotation.Roll};
}

void GameAccountEntityPreview::place(const CreationRotation& aRotation, std::int32_t aPhysicsMode)
{
    GameBeing* being = FindBeing(mEntityId);
    if (being == nullptr)
        return;
    // The being's current location is handed back, so the caller supplies only rotation and
    // physics mode. The mode is narrowed to eight bits: 256 would arrive as 0.
    being->setPosition(0, 0, being->getLocation(), FRotator{aRotation.pitch, aRotation.yaw, aRotation.roll},
                       static_cast<std::uint8_t>(aPhysicsMode));
}

void GameAccountEntityPreview::applyAppearance(const std::wstring& aBodySet, const std::set<std::wstring>& aComponents,
                                               const CreationLinearColor& aPrimary,
                                               const CreationLinearColor& aSecondary, const CreationLinearColor& aSkin)
{
    GameBeing* being = FindBeing(mEntityId);
    if (being == nullptr)
        return;
    // Opened before the first setter so that tint and body set fall into one transaction;
    // setAppearance nests its own inside it.
    GameEntityBase::AppearanceTransaction transaction(*being);
    being->setTint(AppearanceTint{ToEngine(aPrimary), ToEngine(aSecondary), ToEngine(aSkin)});
    being->setAppearance(aBodySet, aComponents);
}

bool GameAccountEntityPreview::hasPawn() const
{
    const GameBeing* being = FindBeing(mEntityId);
    return being != nullptr && being->getPawn() != nullptr;
}

void GameAccountEntityPreview::showPawn()
{
    GameBeing* being = FindBeing(mEntityId);
    if (being != nullptr && being->getPawn() != nullptr)
        being->getPawn()->SetHidden(false);
}

void GameAccountEntityPreview::clearTurnInPlace()
{
    if (hasPawn())
        GameAccountEntityHost::Get().clearTurnInPlace(mEntityId);
}
