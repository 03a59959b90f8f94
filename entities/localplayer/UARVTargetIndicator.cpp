/*
 * Marks one entity's pawn with a particle effect and keeps the mark in step with that entity's
 * events. SetTarget moves the two subscriptions to the new id and hands the entity's current pawn
 * to moveMarker, which drops the old effect and builds a new one. A later pawn event goes through
 * moveMarker again, and a destroyed event clears the target through SetTarget.
 */
#include "entities/localplayer/UARVTargetIndicator.h"

#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameEntityBase.h"
#include "events/EntityEvents.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnPawn.h"

namespace
{
    constexpr const wchar_t* PlayerSection = L"ARVGame.ARVPlayer";
}

UARVTargetIndicator::~UARVTargetIndicator()
{
    if (mCurrentTargetID != NULL_ENTITY)
        disconnectTarget();
}

void UARVTargetIndicator::connectTarget()
{
    ConnectForEntity(mCurrentTargetID, this, &UARVTargetIndicator::onTargetDestroyed);
    ConnectForEntity(mCurrentTargetID, this, &UARVTargetIndicator::onTargetPawnGiven);
}

void UARVTargetIndicator::disconnectTarget()
{
    DisconnectForEntity(mCurrentTargetID, this, &UARVTargetIndicator::onTargetDestroyed);
    DisconnectForEntity(mCurrentTargetID, this, &UARVTargetIndicator::onTargetPawnGiven);
}

void UARVTargetIndicator::SetTarget(std::int32_t aEntityId)
{
    if (mCurrentTargetID != NULL_ENTITY)
    {
        // Unsubscribing reads mCurrentTargetID, so it has to happen before the id is overwritten;
        // otherwise the handlers would stay connected to the old entity.
        disconnectTarget();
        mCurrentTargetID = NULL_ENTITY;
    }
    const GameEntityBase* entity = EntityManager::FindEntity(aEntityId, false);
    mCurrentTargetID = aEntityId;
    // Depends on the id alone, not on the lookup: a target without an entity or pawn is still
    // subscribed, and onTargetPawnGiven can mark it later.
    if (aEntityId != NULL_ENTITY)
        connectTarget();
    moveMarker(entity != nullptr ? entity->getPawn() : nullptr);
}

bool UARVTargetIndicator::createMarker()
{
    FString path;
    if (GConfig == nullptr || !GConfig->GetString(PlayerSection, L"TargetParticleSystem", path, GEngineIni) ||
        path.empty())
        return false;
    UParticleSystem* system = appLoadParticleSystem(path);
    if (system == nullptr)
        return false;
    TargetMarker = ConstructObject<UParticleSystemComponent>(UParticleSystemComponent::StaticClass(), this);
    if (TargetMarker == nullptr)
        return false;
    TargetMarker->SetTemplate(system);
    return true;
}

void UARVTargetIndicator::moveMarker(APawn* aPawn)
{
    if (TargetMarker != nullptr)
    {
        // MarkedPawn still names the previous pawn here, the one that holds the component; it may
        // only be replaced after the detach.
        if (MarkedPawn != nullptr)
            MarkedPawn->DetachComponent(TargetMarker);
        TargetMarker->DeactivateSystem();
        TargetMarker = nullptr;
    }
    MarkedPawn = aPawn;
    if (aPawn == nullptr || !createMarker())
        return;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    aPawn->GetBoundingCylinder(radius, halfHeight);
    float scale = 1.0f;
    // GConfig needs no null test here, because createMarker succeeds only with one. A missing key
    // leaves the size as it is; a radius of 40 with a RadiusScale of 1.5 becomes 60.
    if (GConfig->GetFloat(PlayerSection, L"RadiusScale", scale, GEngineIni))
        radius *= scale;
    if (GConfig->GetFloat(PlayerSection, L"HeightScale", scale, GEngineIni))
        halfHeight *= scale;
    TargetMarker->SetVectorParameter(FName(L"InitialSize"), FVector(radius, halfHeight, 0.0f));
    TargetMarker->SetVectorParameter(FName(L"InitialLocation"), FVector());
    aPawn->AttachComponent(TargetMarker);
    TargetMarker->ActivateSystem();
}

void UARVTargetIndicator::SetTargetLostHandler(FTargetLost aHandler, void* aContext)
{
    mTargetLost = aHandler;
    mTargetLostContext = aContext;
}

void UARVTargetIndicator::onTargetDestroyed(const Event_Entity_Destroyed*, GameEntitySubject)
{
    checkMsg(mCurrentTargetID != NULL_ENTITY, "NULL_ENTITY != mCurrentTargetID");
    // Runs while GetTargetId still returns the lost id. A target set from inside the handler does
    // not last, since SetTarget(NULL_ENTITY) follows.
    if (mTargetLost != nullptr)
        mTargetLost(mTargetLostContext);
    SetTarget(NULL_ENTITY);
}

void UARVTargetIndicator::onTargetPawnGiven(const Event_Entity_PawnGiven*, GameEntitySubject)
{
    checkMsg(mCurrentTargetID != NULL_ENTITY, "NULL_ENTITY != mCurrentTargetID");
    const GameEntityBase* entity = EntityManager::FindEntity(mCurrentTargetID, false);
    checkMsg(entity != nullptr, "NULL != entity");
    if (mCurrentTargetID == NULL_ENTITY || entity == nullptr)
        return;
    checkMsg(entity->getPawn() != nullptr, "entity->hasPawn()");
    moveMarker(entity->getPawn());
}

void UARVTargetIndicator::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, TargetMarker);
    AddReferencedObject(aObjects, MarkedPawn);
}
