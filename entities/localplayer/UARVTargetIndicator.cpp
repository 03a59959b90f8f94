#include "entities/localplayer/UARVTargetIndicator.h"

#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameEntityBase.h"
#include "events/EntityEvents.h"
#include "platform/engine/UnPawn.h"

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
        disconnectTarget();
        mCurrentTargetID = NULL_ENTITY;
    }
    const GameEntityBase* entity = EntityManager::FindEntity(aEntityId, false);
    mCurrentTargetID = aEntityId;
    if (aEntityId != NULL_ENTITY)
        connectTarget();
    MarkedPawn = entity != nullptr ? entity->getPawn() : nullptr;
}

void UARVTargetIndicator::SetTargetLostHandler(FTargetLost aHandler, void* aContext)
{
    mTargetLost = aHandler;
    mTargetLostContext = aContext;
}

void UARVTargetIndicator::onTargetDestroyed(const Event_Entity_Destroyed*, GameEntitySubject)
{
    checkMsg(mCurrentTargetID != NULL_ENTITY, "NULL_ENTITY != mCurrentTargetID");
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
    MarkedPawn = entity->getPawn();
}

void UARVTargetIndicator::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, MarkedPawn);
}
