/*
 * Carries out character creation's requests on a preview being that it finds anew by entity id for
 * each operation. A failed lookup ends the operation quietly: reads give a default value and
 * writes are skipped. Most work goes straight to the being or its pawn, while clearTurnInPlace
 * checks for a pawn and then asks the installed GameAccountHost.
 */
#include "entities/GameAccountPreview.h"

#include "entities/EntityManager.h"
#include "entities/GameAccountHost.h"
#include "entities/GameBeing.h"
#include "platform/engine/UnPawn.h"

namespace
{
    FLinearColor ToEngine(const CreationLinearColor& aColor) { return {aColor.r, aColor.g, aColor.b, aColor.a}; }
}

GameBeing* GameAccountPreview::FindBeing(std::int32_t aEntityId)
{
    // Null means either that the lookup found nothing or that the entity is of another class;
    // callers treat the two alike.
    return dynamic_cast<GameBeing*>(EntityManager::FindEntity(aEntityId, false));
}

CreationRotation GameAccountPreview::rotation() const
{
    const GameBeing* being = FindBeing(mEntityId);
    // A missing being reads as a value-initialised rotation, which a caller cannot tell from a
    // being that really faces that way.
    if (being == nullptr)
        return {};
    const FRotator rotation = being->getRotation();
    return {rotation.Pitch, rotation.Yaw, rotation.Roll};
}

void GameAccountPreview::place(const CreationRotation& aRotation, std::int32_t aPhysicsMode)
{
    GameBeing* being = FindBeing(mEntityId);
    if (being == nullptr)
        return;
    being->setPosition(0, 0, being->getLocation(), FRotator{aRotation.pitch, aRotation.yaw, aRotation.roll},
                       static_cast<std::uint8_t>(aPhysicsMode));
}

void GameAccountPreview::applyAppearance(const std::wstring& aBodySet, const std::set<std::wstring>& aComponents,
                                               const CreationLinearColor& aPrimary,
                                               const CreationLinearColor& aSecondary, const CreationLinearColor& aSkin)
{
    GameBeing* being = FindBeing(mEntityId);
    if (being == nullptr)
        return;
    // Must outlive both setters below, so that the new tint and the new body set belong to the
    // same transaction.
    GameEntityBase::AppearanceTransaction transaction(*being);
    being->setTint(AppearanceTint{ToEngine(aPrimary), ToEngine(aSecondary), ToEngine(aSkin)});
    being->setAppearance(aBodySet, aComponents);
}

bool GameAccountPreview::hasPawn() const
{
    const GameBeing* being = FindBeing(mEntityId);
    return being != nullptr && being->getPawn() != nullptr;
}

void GameAccountPreview::showPawn()
{
    GameBeing* being = FindBeing(mEntityId);
    // The being can exist before it has a pawn, so both are tested; a call made too early is not
    // remembered for later.
    if (being != nullptr && being->getPawn() != nullptr)
        being->getPawn()->SetHidden(false);
}

void GameAccountPreview::clearTurnInPlace()
{
    if (hasPawn())
        GameAccountHost::Get().clearTurnInPlace(mEntityId);
}
