// ABigWorldEntity: the actor of a server entity (engine class
// "Engine.BigWorldEntity", abstract). It stands between AActor and APawn, so
// every pawn carries the id of the entity it shows and its movement filter.
//
// The entity fills EntityID and Filter when it attaches the pawn; the filter
// belongs to the object system and the actor keeps it alive. Each frame a
// simulated actor hands the current server time to its filter, which places
// it. Static and skeletal meshes attached to it are turned to a fixed yaw.
// Main thread only.
#pragma once

#include "platform/engine/UnActor.h"

#include <cstdint>

class UBWFilter;

class ABigWorldEntity : public AActor
{
    DECLARE_CLASS(ABigWorldEntity, AActor, CLASS_Intrinsic | CLASS_Transient | CLASS_Abstract, Engine)

    // The relative yaw every attached static or skeletal mesh gets: about
    // -89.98 degrees, not quite a quarter turn (-16384).
    static constexpr std::int32_t MeshYaw = -16380;

    // The avatar filter shortens its latency so that its output never lies
    // before the oldest input it holds.
    bool bFilterCatchUp = false;
    std::int32_t EntityID = 0;

    // An entity's actor stands in no map, unless the level designer placed
    // it there (the game's sequence target dummies): then the map keeps it.
    virtual bool IsPlacedInMap() const { return false; }
    // Null: the actor is moved directly.
    UBWFilter* Filter = nullptr;

    // Turns a static or skeletal mesh by MeshYaw (pitch and roll kept), then
    // attaches it as any component.
    void AttachComponent(UActorComponent* aComponent) override;
    // Outputs the filter at the world's server time, unless the actor is the
    // local player's controlled one or has left network movement. The delta
    // time is not used; AActor's own step is not run.
    void TickSimulated(float aDeltaSeconds) override;
    // Whether this actor is the one the local player controls; the game pawn
    // answers, every other actor says no.
    virtual bool IsControlledEntity() const { return false; }

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
