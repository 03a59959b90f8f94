/*
 * Keeps an entity's placement and visibility and applies them to its pawn when it has one. Server
 * movement enters through move, direct placement through setPosition; without a pawn both write to
 * the cache record, which getLocation and getRotation then read. With a pawn, move hands the data
 * to the controller's correction, to the movement filter or straight to the pawn. The mVisible and
 * mPositioned flags are kept even without a pawn, and updateVisibility turns them into the pawn's
 * hidden state. init must come before any placement, and emitDestroyed before deletion.
 */
#include "entities/GameEntityBase.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameEntityServices.h"
#include "entities/ServerClock.h"
#include "events/EntityEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/BWFilter.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnController.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorldInfo.h"

namespace
{
    // A filter restarted from a placement takes it as having arrived just
    // before now, so that its first output shows it.
    constexpr float FilterResetLead = 0.001f;

    float CurrentServerTime()
    {
        return ServerClock::World().getServerTime();
    }

    const AActor* FallbackActor()
    {
        const ULevel* level = ULevel::GetCurrent();
        return level != nullptr ? level->GetWorldInfo() : nullptr;
    }
}

GameEntityBase::GameEntityBase() = default;

// Disconnects nothing: by now virtual calls no longer reach derived classes, so emitDestroyed must
// already have removed the subscriptions.
GameEntityBase::~GameEntityBase()
{
    mCacheData.reset();
    if (mPawn != nullptr)
    {
        destroyActorIfLive(mPawn);
        mPawn = nullptr;
    }
}

void GameEntityBase::init(std::int32_t aEntityId, std::int32_t aEnterCount, std::uint16_t aEntityTypeId)
{
    mEntityId = aEntityId;
    mEnterCount = aEnterCount;
    mEntityTypeId = aEntityTypeId;
    mPawn = nullptr;
    mCacheData = std::make_unique<CacheData>();
    // Comes last because it is virtual and overrides subscribe under mEntityId; a handler may also
    // need the cache record. The constructor could not make this call, as it would not reach the
    // override.
    connectEvents();
}

FVector GameEntityBase::getLocation() const
{
    // The pawn comes first because it moves between server updates, by its filter or local
    // control.
    if (mPawn != nullptr)
        return mPawn->Location;
    if (mCacheData != nullptr)
        return mCacheData->mLocation;
    const AActor* fallback = FallbackActor();
    return fallback != nullptr ? fallback->Location : FVector();
}

FRotator GameEntityBase::getRotation() const
{
    if (mPawn != nullptr)
        return mPawn->Rotation;
    if (mCacheData != nullptr)
        return mCacheData->mRotation;
    const AActor* fallback = FallbackActor();
    return fallback != nullptr ? fallback->Rotation : FRotator();
}

bool GameEntityBase::writeCache(const FVector& aLocation, const FRotator& aRotation, std::uint8_t aPhysics)
{
    // Overwrites the existing record. Without one the placement is lost after the failed check,
    // and both callers go on regardless of the result.
    checkMsg(mCacheData != nullptr, "NULL != mCacheData");
    if (mCacheData == nullptr)
        return false;
    mCacheData->mLocation = aLocation;
    mCacheData->mRotation = aRotation;
    mCacheData->mPhysics = aPhysics;
    return true;
}

void GameEntityBase::setPosition(std::int32_t aSpaceId, std::int32_t aVehicleId, const FVector& aLocation,
                                 const FRotator& aRotation, std::uint8_t aPhysics)
{
    mSpaceId = aSpaceId;
    mVehicleId = aVehicleId;
    if (mPawn == nullptr)
    {
        writeCache(aLocation, aRotation, aPhysics);
        return;
    }
    if (mPawn->Filter != nullptr)
    {
        const float now = CurrentServerTime();
        // The restart lies just before the new input: at server time 12.5 the filter resets to
        // 12.499 and takes the placement at 12.5.
        mPawn->Filter->Reset(now - FilterResetLead);
        mPawn->Filter->Input(now, aSpaceId, aVehicleId, aLocation, FVector(), aRotation, aPhysics);
    }
    // The fields are written directly, so the PreNetReceive and PostNetReceive pair lets the
    // engine compare old and new values and react to the change.
    mPawn->PreNetReceive();
    mPawn->Location = aLocation;
    mPawn->Rotation = aRotation;
    mPawn->Physics = aPhysics;
    mPawn->PostNetReceive();
    const ULevel* level = mPawn->GetLevel();
    mPawn->ForceUpdateComponents(level != nullptr && level->bUpdateCollisionOnMove, true);
}

void GameEntityBase::setPositionWalking(std::int32_t aSpaceId, std::int32_t aVehicleId, const FVector& aLocation,
                                        const FRotator& aRotation)
{
    setPosition(aSpaceId, aVehicleId, aLocation, aRotation, PHYS_Walking);
}

// Needs a pawn; move has returned before this point when there is none. Unlike setPosition it also
// sets the velocity and leaves the filter alone.
void GameEntityBase::placePawn(const FVector& aLocation, const FVector& aVelocity, const FRotator& aRotation,
                               std::uint8_t aPhysics)
{
    mPawn->PreNetReceive();
    mPawn->Location = aLocation;
    mPawn->Velocity = aVelocity;
    mPawn->Rotation = aRotation;
    mPawn->Physics = aPhysics;
    mPawn->PostNetReceive();
}

void GameEntityBase::move(float aTime, const FVector& aLocation, const FVector& aVelocity, const FRotator& aRotation,
                          std::int32_t aSpaceId, std::int32_t aVehicleId, std::uint8_t aPhysics, bool aForced)
{
    mVehicleId = aVehicleId;
    mSpaceId = aSpaceId;
    mLastPhysics = aPhysics;
    // aTime is only recorded here; the filter and the client correction below take the current
    // server time instead.
    mLastMoveTime = aTime;
    // Only the first move after a hide enters here, because setVisible(false) clears mPositioned.
    // It runs before the filter input below, so a filter restart cannot discard that input.
    if (!mPositioned)
    {
        mPositioned = true;
        updateVisibility();
    }
    if (mPawn == nullptr)
    {
        writeCache(aLocation, aRotation, aPhysics);
        return;
    }

    AController* controller = mPawn->Controller;
    if (aForced)
    {
        mPawn->PawnFlags |= PAWN_ForcedServerMove;
        if (controller != nullptr && aPhysics == PHYS_Walking)
        {
            mPawn->PawnFlags &= ~PAWN_ServerMovePending;
            // A controller in PlayerWaiting is left there; any other state is switched to
            // PlayerWalking.
            if (controller->GetStateName() != FName(L"PlayerWaiting"))
                controller->GotoState(L"PlayerWalking");
        }
        // The pending mark is raised on the pawn and in ActorFlags2 together, whatever the
        // physics, unless the pawn is set to ignore it.
        if ((mPawn->PawnFlags & PAWN_IgnoreServerMovePending) == 0)
        {
            mPawn->PawnFlags |= PAWN_ServerMovePending;
            mPawn->ActorFlags2 |= ACTOR2_ServerMovePending;
        }
    }
    // A torn-off pawn takes no placement from the server, though the space, vehicle, physics and
    // time above are already recorded.
    if ((mPawn->ActorFlags & ACTOR_TornOff) != 0)
        return;

    // A locally controlled pawn never reaches the filter. Ordinary updates go to the correction,
    // while forced ones overwrite controller and pawn with the same values, so that the two agree.
    if (mPawn->IsControlledEntity())
    {
        if (controller == nullptr)
            return;
        if (!aForced)
        {
            // The engine's client correction reconciles the local prediction.
            controller->LongClientAdjustPosition(CurrentServerTime(), controller->GetStateName(), mPawn->Physics,
                                                 aLocation, aVelocity, mPawn, mPawn->Floor);
            return;
        }
        controller->PreNetReceive();
        controller->Location = aLocation;
        controller->Velocity = aVelocity;
        controller->Rotation = aRotation;
        controller->Physics = aPhysics;
        controller->PostNetReceive();
        placePawn(aLocation, aVelocity, aRotation, aPhysics);
        return;
    }
    // The filter only receives a sample here; the pawn's own Location is not written in this
    // branch.
    if (mPawn->Filter != nullptr)
    {
        mPawn->Filter->Input(CurrentServerTime(), aSpaceId, aVehicleId, aLocation, aVelocity, aRotation, aPhysics);
        return;
    }
    placePawn(aLocation, aVelocity, aRotation, aPhysics);
}

void GameEntityBase::setVisible(bool aVisible)
{
    mVisible = aVisible;
    // Clearing this along with mVisible makes the next move count as a first placement again.
    mPositioned = aVisible;
    updateVisibility();
}

void GameEntityBase::updateVisibility()
{
    if (mPawn == nullptr)
        return;
    if (mVisible && mPositioned)
    {
        // Each call for a visible entity restarts the filter, even if the pawn was already shown.
        if (mPawn->Filter != nullptr)
            mPawn->Filter->Reset(CurrentServerTime() - FilterResetLead);
        mPawn->SetHidden(false);
        return;
    }
    GameEntityServices::Get().onEntityHidden(mEntityId);
    mPawn->SetHidden(true);
}

void GameEntityBase::addReferencedObjects(std::vector<UObject*>& aObjects)
{
    // mPawn is a raw pointer the collector cannot see by itself. Objects in the permanent pool are
    // never collected and need no report.
    if (mPawn != nullptr && !UObject::IsInPermanentObjectPool(mPawn))
        UObject::AddReferencedObject(aObjects, mPawn);
}

void GameEntityBase::serialize(FArchive& aArchive)
{
    aArchive << mPawn;
}

void GameEntityBase::connectEvents()
{
    ARVEventManager::GetInstance().Connect(this, &GameEntityBase::onMapUnloaded);
}

void GameEntityBase::disconnectEvents()
{
    ARVEventManager::GetInstance().Disconnect(this, &GameEntityBase::onMapUnloaded);
}

void GameEntityBase::emitDestroyed()
{
    // Disconnecting first keeps the entity's own handlers out of what follows, and runs the
    // derived override while the object is still whole. Listeners are then told before the entity
    // is deleted.
    disconnectEvents();
    EmitImmediateForEntity(Event_Entity_Destroyed(), mEntityId);
}
