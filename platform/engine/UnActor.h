// Actors: the engine objects that stand in the world, with a placement, a
// movement state, a network role and components.
//
// An actor is made by ULevel::SpawnActor inside its level (its outer) and
// lives until ULevel::DestroyActor takes it out of the level's list; the
// collector then frees it, unless a holder outside the object graph still
// reports it through the garbage-collector hook. Nothing deletes an actor.
// Code that keeps an actor pointer tests IsPendingKill before using it as a
// live actor.
//
// Each frame the level ticks its actors: an actor in the simulated-proxy role
// (ROLE_SimulatedProxy) takes TickSimulated, one of a higher role
// TickAuthoritative. Network movement is applied between PreNetReceive and
// PostNetReceive, the way the engine applies replicated properties.
// Main thread only.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnObject.h"

#include <cstdint>
#include <utility>
#include <vector>

class ULevel;
class UActorComponent;
class UPrimitiveComponent;
class UWorld;

// The engine's class flag of classes that have no instances of their own:
// SpawnActor and ConstructObject callers test it.
constexpr std::uint32_t CLASS_Abstract = 0x00000001;

// Network roles, lowest first.
enum ENetRole : std::uint8_t
{
    ROLE_None = 0,
    ROLE_SimulatedProxy = 1,
    ROLE_AutonomousProxy = 2,
    ROLE_Authority = 3,
};

// Physics modes (the engine's byte values).
enum EPhysics : std::uint8_t
{
    PHYS_None = 0,
    PHYS_Walking = 1,
    PHYS_Falling = 2,
    PHYS_Swimming = 3,
    PHYS_Flying = 4,
};

// Bits of AActor::ActorFlags.
// The actor has left network movement: neither server moves nor its
// movement filter place it any more.
constexpr std::uint32_t ACTOR_TornOff = 0x00200000;
// Bits of AActor::ActorFlags2.
// A forced server move waits for the actor's own movement to take it up.
constexpr std::uint32_t ACTOR2_ServerMovePending = 0x00008000;

class AActor : public UObject
{
    DECLARE_CLASS(AActor, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    AActor() = default;

    // Placement and movement: engine units, engine rotation units, engine
    // units per second, and an EPhysics value.
    FVector Location;
    FRotator Rotation;
    FVector Velocity;
    std::uint8_t Physics = PHYS_None;

    bool bHidden = false;
    // The editor refuses to delete the actor.
    bool bNoDelete = false;
    // Terrain and static level meshes: what cameras pull in front of and
    // TRACE_LevelGeometry / TRACE_Terrain find.
    bool bWorldGeometry = false;
    // Traces may hit the actor's components at all.
    bool bCollideActors = true;
    // Movement stops at the world's geometry (ghost mode clears it).
    bool bCollideWorld = true;
    // The actor's scale, applied to its components: uniform times per axis.
    float DrawScale = 1.0f;
    FVector DrawScale3D{1.0f, 1.0f, 1.0f};
    // What the actor stands on (the terrain or a mesh actor); null in the air.
    AActor* Base = nullptr;
    // Level designers' label ('praxis', 'aru').
    FName Tag;
    AActor* Owner = nullptr;
    // ENetRole values. SpawnActor with remote ownership swaps the two.
    std::uint8_t Role = ROLE_Authority;
    std::uint8_t RemoteRole = ROLE_None;
    std::uint32_t ActorFlags = 0;
    std::uint32_t ActorFlags2 = 0;

    // Attached components, in attachment order; the collision component is
    // one of them or null.
    std::vector<UActorComponent*> Components;
    UPrimitiveComponent* CollisionComponent = nullptr;

    // The level and the world the actor was spawned in.
    ULevel* GetLevel() const;
    UWorld* GetWorld() const;
    // Set from DestroyActor on: the actor is out of the world.
    bool IsPendingKill() const { return bDeleteMe; }

    void SetHidden(bool aHidden) { bHidden = aHidden; }
    void SetOwner(AActor* aOwner) { Owner = aOwner; }

    // Links aComponent to this actor (once); null is ignored.
    virtual void AttachComponent(UActorComponent* aComponent);
    virtual void DetachComponent(UActorComponent* aComponent);
    // The collision cylinder's radius and half-height when the collision
    // component is a cylinder, else 0 and 0.
    void GetBoundingCylinder(float& aCollisionRadius, float& aCollisionHeight) const;

    // The frame's step, by role.
    virtual void Tick(float aDeltaSeconds);
    virtual void TickSimulated(float aDeltaSeconds) { (void)aDeltaSeconds; }
    virtual void TickAuthoritative(float aDeltaSeconds) { (void)aDeltaSeconds; }

    // Bracket a network update of the placement fields. The stand-in keeps
    // no derived state, so both are hooks for derived classes.
    virtual void PreNetReceive() {}
    virtual void PostNetReceive() {}
    // Where the engine moves the components after a placement change.
    virtual void ForceUpdateComponents(bool aCollisionUpdate, bool aTransformOnly)
    {
        (void)aCollisionUpdate;
        (void)aTransformOnly;
    }

    // Called by DestroyActor after the actor left the level's list.
    virtual void Destroyed() {}
    // False for actors that live only in the editor's run (map export
    // leaves them out).
    virtual bool IsSavedInMap() const { return true; }
    // Called by the world after the actor was spawned and placed.
    virtual void PostBeginPlay() {}

    // The view from this actor, for a camera that looks through it: false
    // when it gives none. The plain actor looks from its location along its
    // rotation.
    virtual bool CalcCamera(float aDeltaTime, FVector& aOutLocation, FRotator& aOutRotation, float& aOutFOV);

    // The map format's property set of the class (UnMapFile.h): Import
    // takes one "Key=Value" line (false with aError set when the key is
    // unknown or the value bad); Export appends every property the class
    // saves, so that importing them again gives the same actor.
    virtual bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError);
    virtual void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const;
    // After all properties were imported (components are made here).
    virtual void PostImport() {}

    // The editor's notices: the actor was moved (aFinished: the drag is
    // over, false while it goes on), or one of its properties was changed.
    virtual void PostEditMove(bool aFinished) { static_cast<void>(aFinished); }
    virtual void PostEditChangeProperty() {}

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    friend class ULevel;
    bool bDeleteMe = false;
};
