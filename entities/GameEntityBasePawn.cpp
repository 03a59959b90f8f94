/*
 * Attaches an engine pawn to an entity and takes it away again, with setPawn as the single place
 * here that changes mPawn. While an entity has no pawn, its location, rotation and physics wait in
 * mCacheData, and the next pawn is placed from them. getOrCreatePawn spawns a pawn on demand,
 * while releasePawn and the map unload handler bring the entity back to the cached state.
 */
#include "entities/GameEntityBase.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameEntityServices.h"
#include "events/EntityEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnLevel.h"

bool GameEntityBase::isControlledByLocalPlayer() const
{
    // Without the NULL_ENTITY test, an entity that has no id yet would count as controlled
    // whenever nothing is controlled.
    const std::int32_t controlled = GameEntityServices::Get().getControlledEntityId();
    return controlled != NULL_ENTITY && controlled == mEntityId;
}

void GameEntityBase::setPawn(APawn* aPawn)
{
    if (aPawn == nullptr)
    {
        if (mCacheData == nullptr)
            mCacheData = std::make_unique<CacheData>();
        if (mPawn != nullptr)
        {
            writeCache(mPawn->Location, mPawn->Rotation, mPawn->Physics);
            destroyActorIfLive(mPawn);
        }
        mPawn = nullptr;
        return;
    }

    // Kept because the old pawn may be the only source of the position, so it is destroyed only
    // after setPosition has read it.
    APawn* const oldPawn = mPawn;
    mPawn = aPawn;
    updateVisibility();
    aPawn->EntityID = mEntityId;
    onPawnAttached();
    if (mCacheData != nullptr)
    {
        // Taken out first, so that setPosition places the pawn.
        const std::unique_ptr<CacheData> cached = std::move(mCacheData);
        setPosition(mSpaceId, mVehicleId, cached->mLocation, cached->mRotation, cached->mPhysics);
    }
    else if (oldPawn != nullptr)
    {
        setPosition(mSpaceId, mVehicleId, oldPawn->Location, oldPawn->Rotation, oldPawn->Physics);
        // Giving an entity the pawn it already has must not destroy that pawn.
        if (oldPawn != aPawn)
            destroyActorIfLive(oldPawn);
    }
    if (isControlledByLocalPlayer())
    {
        // Sent after placement, so listeners find the local player's pawn attached and positioned.
        const Event_Player_PawnCreated created;
        ARVEventManager::GetInstance().EmitImmediate(&created);
    }
    EmitImmediateForEntity(Event_Entity_PawnGiven(), mEntityId);
}

APawn* GameEntityBase::getOrCreatePawn()
{
    if (mPawn != nullptr)
        return mPawn;
    ULevel* level = ULevel::GetCurrent();
    if (level == nullptr)
        return nullptr;
    UClass* pawnClass = GameEntityServices::Get().getGamePawnClass();
    if (pawnClass == nullptr)
        pawnClass = APawn::StaticClass();
    if (!pawnClass->IsChildOf(APawn::StaticClass()))
        return nullptr;
    auto* pawn = static_cast<APawn*>(level->SpawnActor(pawnClass, NAME_None, FVector(), FRotator(), nullptr, true));
    if (pawn == nullptr)
        return nullptr;
    // The engine's post-spawn step gives the pawn its cylinder and mesh.
    pawn->PostBeginPlay();
    setPawn(pawn);
    return pawn;
}

void GameEntityBase::releasePawn()
{
    if (mPawn == nullptr)
        return;
    destroyActorIfLive(mPawn);
    setPawn(nullptr);
}

void GameEntityBase::destroyActorIfLive(AActor* aActor)
{
    // Actors already pending kill or unreachable are left alone, so a second call for the same
    // actor does nothing.
    if (aActor == nullptr || aActor->IsPendingKill() || aActor->HasAnyFlags(RF_Unreachable))
        return;
    ULevel* level = aActor->GetLevel();
    if (level != nullptr)
        level->DestroyActor(aActor, true, true);
}

void GameEntityBase::onMapUnloaded(const Event_Map_Unloaded*, void*)
{
    if (mPawn == nullptr)
        return;
    destroyActorIfLive(mPawn);
    setPawn(nullptr);
}
