// UBWFilter: the movement filter of an actor that shows a server entity
// (engine class "Engine.BWFilter", abstract). It takes the server's movement
// updates with their server times (Input) and places its actor, Entity, for
// a given server time (Output). Every operation does nothing here; the null
// and avatar filters of the entity model give them their behaviour.
//
// The filter and its actor point at each other (ABigWorldEntity::Filter);
// the object system owns both. Times are server seconds; positions engine
// units; rotations engine units. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnMath.h"

#include <cstdint>

class ABigWorldEntity;

class UBWFilter : public UObject
{
    DECLARE_CLASS(UBWFilter, UObject, CLASS_Intrinsic | CLASS_Transient | CLASS_Abstract, Engine)

    // The actor the filter moves; set by whoever makes the filter.
    ABigWorldEntity* Entity = nullptr;

    // One server movement update. aPhysics is an EPhysics value.
    virtual void Input(float aTime, std::int32_t aSpaceId, std::int32_t aVehicleId, const FVector& aPosition,
                       const FVector& aVelocity, const FRotator& aRotation, std::uint8_t aPhysics);
    // Places Entity for the server time aTime.
    virtual void Output(float aTime);
    // Forgets the inputs' rhythm: the next input starts afresh.
    virtual void Reset(float aTime);
    // The newest input. aSecond is written by no filter.
    virtual void GetLastInput(float& aTime, float& aSecond, std::int32_t& aSpaceId, std::int32_t& aVehicleId,
                              FVector& aPosition, FVector& aVelocity, FRotator& aRotation, std::uint8_t& aPhysics);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
