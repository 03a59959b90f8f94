// The manager's tick while a connection is bound: the connection's input,
// the controlled pawn's movement, and the flush of the outgoing bundle.
#include "entities/EntityManager.h"

#include "entities/BWCoordinates.h"
#include "platform/engine/UnPawn.h"

namespace
{
    DRX::Vector3 ToVector3(const FVector& aVector)
    {
        return DRX::Vector3{aVector.X, aVector.Y, aVector.Z};
    }
}

void EntityManager::tick(double aDeltaSeconds)
{
    if (mServerLink != nullptr)
        mServerLink->processInput();
    // The input may have ended the binding.
    if (mServerLink == nullptr)
        return;
    mTimeSinceMove += aDeltaSeconds;
    mTimeSinceSend += aDeltaSeconds;
    const MoveIntervals intervals = mServerLink->moveIntervals();
    if (mControlledEntity != nullptr && mControlledEntity->getPawn() != nullptr)
        sendMovement(*mControlledEntity, intervals);
    if (mTimeSinceSend > intervals.mMinSendInterval)
    {
        mServerLink->send();
        mTimeSinceSend = 0.0;
    }
}

void EntityManager::sendMovement(GameEntityBase& aControlled, const MoveIntervals& aIntervals)
{
    const APawn& pawn = *aControlled.getPawn();
    const bool wasStill = mLastSentVelocity.IsNearlyZero();
    const bool isStill = pawn.Velocity.IsNearlyZero();
    // A start and a stop go at once; a moving pawn goes every minimum
    // interval, a still one every maximum interval.
    const bool send = (wasStill && !isStill) || (!wasStill && isStill) ||
                      (mTimeSinceMove > aIntervals.mMinMoveUpdateInterval && !isStill) ||
                      mTimeSinceMove > aIntervals.mMaxMoveUpdateInterval;
    if (!send)
        return;
    const DRX::Vector3 position = ToVector3(UnrealToBWPosition(pawn.Location, &pawn));
    const DRX::Vector3 velocity = ToVector3(UnrealToBWPosition(pawn.Velocity));
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    EngineRotationToServer(pawn.Rotation.Pitch, pawn.Rotation.Yaw, pawn.Rotation.Roll, yaw, pitch, roll);
    mServerLink->addMove(aControlled.getEntityId(), aControlled.getSpaceId(), aControlled.getVehicleId(), position,
                         velocity, yaw, pitch, roll, pawn.Physics, position, false);
    mLastSentVelocity = pawn.Velocity;
    mTimeSinceMove = 0.0;
}
