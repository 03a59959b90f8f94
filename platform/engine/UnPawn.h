// APawn: the actors that move on their own or by a controller, one per
// character or vehicle shown in the world. Every pawn is an ABigWorldEntity,
// so it carries its entity's id and movement filter.
//
// A pawn is spawned by the entity it shows (or by the game's offline and
// preview code) and destroyed by it; its controller, when it has one, is set
// by the controller's possession. Main thread only.
#pragma once

#include "platform/engine/BigWorldEntity.h"

#include <cstdint>

class AController;
class UWorld;
class UCylinderComponent;
class USkeletalMeshComponent;
class UDynamicLightEnvironmentComponent;

// Bits of APawn::PawnFlags, the pawn's movement flag word.
// The pawn may walk and jump (cleared while the being is immobile).
constexpr std::uint32_t PAWN_CanMove = 0x00000200;
// The last server move was forced (not volatile).
constexpr std::uint32_t PAWN_ForcedServerMove = 0x00000400;
// Forced server moves raise no pending flag on this pawn.
constexpr std::uint32_t PAWN_IgnoreServerMovePending = 0x00001000;
// A forced server move waits for the pawn's own movement to take it up.
constexpr std::uint32_t PAWN_ServerMovePending = 0x00020000;

class APawn : public ABigWorldEntity
{
    DECLARE_CLASS(APawn, ABigWorldEntity, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Spawned locally a pawn has authority; spawned as remotely owned (the
    // pawns of server entities) the roles swap and it is a simulated proxy.
    APawn() { RemoteRole = ROLE_SimulatedProxy; }

    AController* Controller = nullptr;
    std::uint32_t PawnFlags = 0;
    // The normal of the floor the pawn stands on.
    FVector Floor{0.0f, 0.0f, 1.0f};
    // Movement limits, set by the being the pawn shows: engine units per
    // second (per second squared for AccelRate) and engine rotation units per
    // second (20000 is the engine's default turn rate).
    float GroundSpeed = 0.0f;
    float AccelRate = 0.0f;
    float JumpZ = 0.0f;
    FRotator RotationRate{20000, 20000, 20000};

    // The pawn's parts: the collision cylinder (also its CollisionComponent),
    // its mesh and the light environment that shades it; inside the pawn,
    // attached to it. PostBeginPlay (after the spawn) makes those still
    // missing, so code that spawns a pawn finds all three.
    UCylinderComponent* CylinderComponent = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
    UDynamicLightEnvironmentComponent* LightEnvironment = nullptr;

    // Movement: engine units per second squared, set by the controller each
    // frame from its input; the physics step turns it into Velocity.
    FVector Acceleration;
    // The pawn may jump at all; it is crouched; the jump was asked for.
    bool bJumpCapable = true;
    bool bIsCrouched = false;
    // While set, every velocity step gives SavedVelocity unchanged.
    bool bHoldVelocity = false;
    // The velocity the last velocity step produced.
    FVector SavedVelocity;
    // Keep moving when the controller lets go (no deceleration to rest).
    bool bKeepMoving = false;
    // Root motion of the mesh is not applied.
    bool bIgnoreRootMotion = false;
    // 0 ... 1: how much of gravity water takes away.
    float Buoyancy = 0.0f;
    // Added to the pawn's location for its eyes.
    float BaseEyeHeight = 64.0f;

    // The factor of GroundSpeed the pawn moves at (crouched or not: 1 here).
    virtual float MaxSpeedModifier() const { return 1.0f; }
    // Whether the pawn stands at aDestination (within its cylinder's radius,
    // horizontally, and its half-height, vertically).
    virtual bool ReachedDestination(const FVector& aDestination) const;
    // The world's gravity, engine units per second squared (negative: down).
    virtual float GetGravityZ() const;
    // The engine's velocity step of one movement step: accelerates Velocity
    // along aAccelDir toward aMaxSpeed, brakes when asked, then stores
    // SavedVelocity. Game pawns replace it.
    virtual void CalcVelocity(FVector& aAccelDir, float aDeltaTime, float aMaxSpeed, float aFriction, bool bFluid,
                              bool bBrake, bool bBuoyancy);
    // The rotation the pawn looks along, written into aOutRotation: the
    // controller's when it has one, else its own.
    virtual void GetViewRotation(FRotator& aOutRotation) const;
    // Starts a jump when the pawn walks and may jump: false otherwise.
    virtual bool DoJump();
    // One frame of movement for a pawn of authority (walking on the world's
    // terrain and meshes, falling under gravity; a walking pawn with no
    // ground at all below keeps its height): the authoritative tick. The
    // world ends where nothing lies below: a step from ground over the void
    // is refused, and a pawn below the world's KillZ goes back to the last
    // place it stood (FellOutOfWorld).
    virtual void PerformPhysics(float aDeltaSeconds);
    // Flying: along Velocity in three dimensions without gravity, stopped a
    // radius short of the world's geometry unless bCollideWorld is off.
    void PerformFlying(UWorld& aWorld, float aDeltaSeconds);
    // Puts the pawn back where it last stood on walkable ground, at rest;
    // false (nothing changed) when it never stood anywhere.
    virtual bool FellOutOfWorld();
    // Where the pawn last stood on walkable ground; valid when bHasSafeLocation.
    FVector LastSafeLocation;
    bool bHasSafeLocation = false;
    void TickAuthoritative(float aDeltaSeconds) override;

    // Makes the cylinder, mesh and light environment that are missing.
    void PostBeginPlay() override;
    // A part taken off is no longer the pawn's: its field is cleared, so the
    // pawn neither reports nor uses what it no longer holds.
    void DetachComponent(UActorComponent* aComponent) override;
    // A destroyed pawn leaves its controller.
    void Destroyed() override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
