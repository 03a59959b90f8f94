// What a being does to its pawn: speeds from the world constants and its
// stats, the watched beings' pawns in its slots, the melee-range test, and
// the floating information.
#include "entities/GameBeing.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameEntityServices.h"
#include "entities/WorldMovementConstants.h"
#include "events/EntityEvents.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnPawn.h"

#include <cmath>

namespace
{
    // The engine's default pawn turn rate, engine rotation units a second.
    constexpr float DefaultTurnRate = 20000.0f;
    constexpr float EngineUnitsPerMetre = 100.0f;
    constexpr float PercentToFraction = 0.01f;

    // Picks one of eight speeds from the three flags, in metres a second; the caller converts.
    // Walking and crouching combine: both set with backwards gives backwardsCrouchWalkSpeed.
    float GaitSpeed(const WorldMovementConstants& aWorld, bool aWalking, bool aCrouching, bool aBackwards)
    {
        if (aWalking)
        {
            if (aCrouching)
                return aBackwards ? aWorld.backwardsCrouchWalkSpeed : aWorld.crouchWalkSpeed;
            return aBackwards ? aWorld.backwardsWalkSpeed : aWorld.walkSpeed;
        }
        if (aCrouching)
            return aBackwards ? aWorld.backwardsCrouchRunSpeed : aWorld.crouchRunSpeed;
        return aBackwards ? aWorld.backwardRunSpeed : aWorld.runSpeed;
    }
}

void GameBeing::updatePawnMovement()
{
    if (mPawn == nullptr)
        return;
    const WorldMovementConstants& world = GameEntityServices::Get().getWorldConstants();
    float speed = GaitSpeed(world, isWalking(), isCrouching(), mMovingBackwards);
    // The stat scales the gait's speed: 150 percent of a run speed of 5 gives 7.5, which becomes a
    // GroundSpeed of 750. Until the stat has arrived the gait's speed applies unscaled.
    if (const Stat* percent = getStat(StatSpeed))
        speed = static_cast<float>(percent->current) * speed * PercentToFraction;
    // Without this stat the pawn keeps the rotation rate it has. A value of 50 gives 10000 on all
    // three axes.
    if (const Stat* turnRate = getStat(StatTurnRate))
    {
        const auto rate =
            static_cast<std::int32_t>(static_cast<float>(turnRate->current) * PercentToFraction * DefaultTurnRate);
        mPawn->RotationRate = FRotator{rate, rate, rate};
    }

    BeingPawn* slots = beingPawn();
    mPawn->GroundSpeed = speed * EngineUnitsPerMetre;
    mPawn->AccelRate = mPawn->GroundSpeed;
    mPawn->JumpZ = world.jumpSpeed * EngineUnitsPerMetre;
    if (slots != nullptr)
        slots->setGravity(world.gravity * EngineUnitsPerMetre);

    // Overrides the values just set instead of skipping them. Once the bit is cleared, the next
    // call passes this block by and so brings back speed, acceleration, jump and gravity.
    if (isImmobile())
    {
        mPawn->GroundSpeed = 0.0f;
        mPawn->JumpZ = 0.0f;
        if (slots != nullptr)
            slots->setGravity(0.0f);
        mPawn->AccelRate = 0.0f;
        mPawn->Physics = PHYS_Walking;
        mPawn->PawnFlags &= ~PAWN_CanMove;
        // Zero speed limits alone would not remove motion the pawn already has.
        mPawn->Velocity = FVector();
        return;
    }
    // Undoes the clearing done while immobile; the early return above keeps it from running in
    // that state.
    mPawn->PawnFlags |= PAWN_CanMove;
}

void GameBeing::onWorldConstantsChanged(const Event_World_ConstantsChanged*, void*)
{
    updatePawnMovement();
}

void GameBeing::setWatchedPawn(BeingPawn::WatchSlot aSlot, APawn* aPawn)
{
    if (BeingPawn* slots = beingPawn())
        slots->setWatchedPawn(aSlot, aPawn);
}

APawn* GameBeing::watchEntity(BeingPawn::WatchSlot aSlot, std::int32_t aNewId, std::int32_t aOldId)
{
    const bool target = aSlot == BeingPawn::WatchSlot::Target;
    // Dropping the old handlers first lets callers pass the same id as old and new to refresh a
    // slot without ending up connected twice.
    if (aOldId != NULL_ENTITY)
    {
        // Each slot has its own pair of handlers, so both can watch the same entity and one can
        // let go without cutting off the other.
        if (target)
        {
            DisconnectForEntity(aOldId, this, &GameBeing::onTargetPawnGiven);
            DisconnectForEntity(aOldId, this, &GameBeing::onTargetDestroyed);
        }
        else
        {
            DisconnectForEntity(aOldId, this, &GameBeing::onScriptTargetPawnGiven);
            DisconnectForEntity(aOldId, this, &GameBeing::onScriptTargetDestroyed);
        }
    }
    GameBeing* watched = find(aNewId);
    // Also the path for id 0 and for an entity that is not a being: the slot is emptied so it does
    // not keep the previous pawn.
    if (watched == nullptr)
    {
        setWatchedPawn(aSlot, nullptr);
        return nullptr;
    }
    if (target)
    {
        ConnectForEntity(aNewId, this, &GameBeing::onTargetPawnGiven);
        ConnectForEntity(aNewId, this, &GameBeing::onTargetDestroyed);
    }
    else
    {
        ConnectForEntity(aNewId, this, &GameBeing::onScriptTargetPawnGiven);
        ConnectForEntity(aNewId, this, &GameBeing::onScriptTargetDestroyed);
    }
    // The watched being may have no pawn yet; the slot then holds null until its pawn-given event
    // fills it.
    setWatchedPawn(aSlot, watched->getPawn());
    return watched->getPawn();
}

void GameBeing::setTargetWatch(std::int32_t aEntityId)
{
    // Must come before the assignment: the old id is needed to disconnect its handlers.
    watchEntity(BeingPawn::WatchSlot::Target, aEntityId, mTargetId);
    mTargetId = aEntityId;
}

void GameBeing::setScriptTargetWatch(std::int32_t aEntityId)
{
    watchEntity(BeingPawn::WatchSlot::ScriptTarget, aEntityId, mScriptTargetId);
    mScriptTargetId = aEntityId;
}

void GameBeing::setAimPoint(AActor* aAimPoint)
{
    if (BeingPawn* slots = beingPawn())
        slots->setAimPoint(aAimPoint);
    // The same id twice reconnects the current target and puts its pawn back in the slot.
    if (aAimPoint == nullptr)
        watchEntity(BeingPawn::WatchSlot::Target, mTargetId, mTargetId);
}

void GameBeing::onTargetPawnGiven(const Event_Entity_PawnGiven*, GameEntitySubject aSubject)
{
    const GameBeing* watched = find(aSubject.entityId());
    setWatchedPawn(BeingPawn::WatchSlot::Target, watched != nullptr ? watched->getPawn() : nullptr);
}

void GameBeing::onTargetDestroyed(const Event_Entity_Destroyed*, GameEntitySubject)
{
    // Only the pawn pointer is dropped, so the slot does not refer to a destroyed being's pawn;
    // mTargetId stays as it was.
    setWatchedPawn(BeingPawn::WatchSlot::Target, nullptr);
}

void GameBeing::onScriptTargetPawnGiven(const Event_Entity_PawnGiven*, GameEntitySubject aSubject)
{
    const GameBeing* watched = find(aSubject.entityId());
    setWatchedPawn(BeingPawn::WatchSlot::ScriptTarget, watched != nullptr ? watched->getPawn() : nullptr);
}

void GameBeing::onScriptTargetDestroyed(const Event_Entity_Destroyed*, GameEntitySubject)
{
    setWatchedPawn(BeingPawn::WatchSlot::ScriptTarget, nullptr);
}

bool GameBeing::isInMeleeRange() const
{
    const BeingPawn* slots = beingPawn();
    if (mPawn == nullptr || slots == nullptr || slots->getAimPoint() != nullptr)
        return false;
    const APawn* other = slots->getWatchedPawn(BeingPawn::WatchSlot::ScriptTarget);
    // A script target that is absent or is this being's own pawn gives way to the normal target.
    if (other == nullptr || other == mPawn)
        other = slots->getWatchedPawn(BeingPawn::WatchSlot::Target);
    if (other == nullptr || other == mPawn)
        return false;
    const FVector d = other->Location - mPawn->Location;
    // Comparing squares avoids a square root. With a range of 200, an offset of (120, 160, 0)
    // gives 40000 on both sides and counts as in range, as the limit is inclusive.
    return mMeleeRange * mMeleeRange >= d.X * d.X + d.Y * d.Y + d.Z * d.Z;
}

void GameBeing::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    BeingPawn* slots = beingPawn();
    if (slots == nullptr)
        return;
    if (slots->getWatchedPawn(BeingPawn::WatchSlot::Target) == nullptr &&
        slots->getWatchedPawn(BeingPawn::WatchSlot::ScriptTarget) == nullptr && slots->getAimPoint() == nullptr)
        return;
    const bool inRange = isInMeleeRange();
    // Acts only when the answer flips, so the animation sets are not reapplied every frame.
    if (inRange != mInMeleeRange)
    {
        // The animation sets read the new value.
        mInMeleeRange = inRange;
        slots->applyBodySetAnimSets(this);
    }
}

bool GameBeing::isFallen() const
{
    const Stat* health = getStat(StatHealth);
    // Unknown health, or a maximum of 0, counts as standing, so a being whose health has not
    // arrived does not appear fallen.
    return health != nullptr && health->max > 0 && health->current <= 0;
}

void GameBeing::onPawnAttached()
{
    updatePawnMovement();
    // Health may have arrived before the pawn, when onStatUpdate had nothing to lay down.
    if (BeingPawn* slots = beingPawn())
        slots->showFallen(isFallen());
    // The slots belong to the pawn, so the new one must be given the target again although the id
    // has not changed.
    watchEntity(BeingPawn::WatchSlot::Target, mTargetId, mTargetId);
    createFloatingInfo();
    // Name and stats received before this pawn existed reach its plate here.
    if (BeingPawn* slots = beingPawn(); slots != nullptr && slots->hasFloatingInfo())
        feedFloatingInfo(*slots);
}

void GameBeing::feedFloatingInfo(BeingPawn& aSlots) const
{
    // Only what is known is passed on; a missing name or stat leaves that part of the plate
    // untouched.
    if (!mBeingName.empty())
        aSlots.setFloatingInfoName(mBeingName);
    if (const Stat* health = getStat(StatHealth))
        aSlots.setFloatingInfoHealth(static_cast<float>(health->current), static_cast<float>(health->max));
    if (const Stat* focus = getStat(StatFocus))
        aSlots.setFloatingInfoFocus(static_cast<float>(focus->current), static_cast<float>(focus->max));
}

void GameBeing::updateFloatingInfo()
{
    BeingPawn* slots = beingPawn();
    if (slots == nullptr)
        return;
    if (!wantsFloatingInfo())
    {
        slots->destroyFloatingInfo();
        return;
    }
    // An existing plate is not fed again, since the stat handler passes on health and focus as
    // they arrive.
    if (slots->hasFloatingInfo())
        return;
    createFloatingInfo();
    if (slots->hasFloatingInfo())
        feedFloatingInfo(*slots);
}

void GameBeing::onShowNamesChanged(const Event_Property_ShowNames*, void*)
{
    updateFloatingInfo();
}

void GameBeing::createFloatingInfo()
{
    BeingPawn* slots = beingPawn();
    // These tests let callers ask at any time. A non-null slots also means mPawn is set, which the
    // bounding-cylinder call below relies on.
    if (slots == nullptr || slots->hasFloatingInfo() || !wantsFloatingInfo())
        return;
    FString particleSystem;
    float defaultHeightOffset = 0.0f;
    // Without a configuration the plate is still made, with no height offset.
    if (GConfig != nullptr)
    {
        GConfig->GetString(L"ARVGame.ARVFloatingInfoComponent", L"ParticleSystem", particleSystem, GEngineIni);
        GConfig->GetFloat(L"ARVGame.ARVFloatingInfoComponent", L"DefaultHeightOffset", defaultHeightOffset, GEngineIni);
    }
    float radius = 0.0f;
    float collisionHeight = 0.0f;
    mPawn->GetBoundingCylinder(radius, collisionHeight);
    // The plate's height grows with the pawn: a collision height of 80 and an offset of 20 pass
    // 100.
    slots->createFloatingInfo(particleSystem, collisionHeight + defaultHeightOffset);
}
