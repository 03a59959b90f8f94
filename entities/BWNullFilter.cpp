/*
 * Input overwrites one stored update and Output copies it onto the entity, so of two inputs
 * between outputs only the second shows.
 */
#include "entities/BWNullFilter.h"

#include "entities/BWFilterSample.h"
#include "platform/engine/BigWorldEntity.h"

void UBWNullFilter::Input(float aTime, std::int32_t aSpaceId, std::int32_t, const FVector& aPosition,
                          const FVector& aVelocity, const FRotator& aRotation, std::uint8_t aPhysics)
{
    // Saved before Position is overwritten: with 120 stored, an update at z -60000 takes its x and
    // y but stays at 120.
    const float keptZ = Position.Z;
    Time = aTime;
    SpaceID = aSpaceId;
    Position = aPosition;
    if (IsMissingHeight(aPosition))
        Position.Z = keptZ;
    Velocity = aVelocity;
    Yaw = aRotation.Yaw;
    Pitch = aRotation.Pitch;
    Physics = aPhysics;
}

void UBWNullFilter::Output(float)
{
    checkMsg(Entity != nullptr, "Entity");
    if (Entity == nullptr)
        return;
    // The two calls bracket the writes; roll is left untouched.
    Entity->PreNetReceive();
    Entity->Location = Position;
    Entity->Velocity = Velocity;
    Entity->Rotation.Yaw = Yaw;
    Entity->Rotation.Pitch = Pitch;
    Entity->Physics = Physics;
    Entity->PostNetReceive();
}
