#include "platform/engine/UnPawn.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnController.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
    // Movement constants of the walking step, engine units: how high a step
    // the pawn climbs and how far it snaps down to the ground when walking.
    constexpr float MaxStepHeight = 35.0f;
    constexpr float MaxStepDown = 45.0f;
    // Floors steeper than this (the normal's Z below it) are not walked on.
    constexpr float MinWalkableFloorZ = 0.7f;
    // The share of the walking acceleration a falling pawn keeps.
    constexpr float AirControl = 0.05f;
    // Rate at which walking speed decays without acceleration, per second.
    constexpr float GroundFriction = 8.0f;
    // How far below a pawn the walking step looks for any ground before it
    // lets the pawn fall: farther than any sample map's drop.
    constexpr float NoGroundDepth = 65536.0f;
    // Default cylinder of a pawn made without one.
    constexpr float DefaultRadius = 34.0f;
    constexpr float DefaultHalfHeight = 88.0f;

    // Whether anything of the world lies below (aX, aY) from aTopZ down.
    bool GroundBelow(const UWorld& aWorld, APawn* aPawn, float aX, float aY, float aTopZ)
    {
        FCheckResult hit;
        return aWorld.LineTrace(hit, aPawn, FVector(aX, aY, aTopZ - NoGroundDepth), FVector(aX, aY, aTopZ), TRACE_World);
    }

    template <class T>
    T* MakeComponent(APawn& aPawn)
    {
        auto* component = ConstructObject<T>(T::StaticClass(), &aPawn);
        if (component != nullptr)
            aPawn.AttachComponent(component);
        return component;
    }
}

void APawn::Destroyed()
{
    if (Controller != nullptr)
        Controller->UnPossess();
}

void APawn::PostBeginPlay()
{
    Super::PostBeginPlay();
    if (CylinderComponent == nullptr)
    {
        CylinderComponent = MakeComponent<UCylinderComponent>(*this);
        if (CylinderComponent != nullptr)
            CylinderComponent->SetCylinderSize(DefaultRadius, DefaultHalfHeight);
    }
    if (CollisionComponent == nullptr)
        CollisionComponent = CylinderComponent;
    if (LightEnvironment == nullptr)
        LightEnvironment = MakeComponent<UDynamicLightEnvironmentComponent>(*this);
    if (Mesh == nullptr)
        Mesh = MakeComponent<USkeletalMeshComponent>(*this);
}

void APawn::DetachComponent(UActorComponent* aComponent)
{
    if (aComponent == nullptr || std::find(Components.begin(), Components.end(), aComponent) == Components.end())
        return;
    Super::DetachComponent(aComponent);
    if (aComponent == CylinderComponent)
        CylinderComponent = nullptr;
    if (aComponent == Mesh)
        Mesh = nullptr;
    if (aComponent == LightEnvironment)
        LightEnvironment = nullptr;
}

bool APawn::ReachedDestination(const FVector& aDestination) const
{
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetBoundingCylinder(radius, halfHeight);
    const FVector offset = aDestination - Location;
    return offset.Size2D() <= radius && std::fabs(offset.Z) <= halfHeight;
}

float APawn::GetGravityZ() const
{
    const UWorld* world = GetWorld();
    return world != nullptr ? world->GetGravityZ() : -520.0f;
}

void APawn::CalcVelocity(FVector& aAccelDir, float aDeltaTime, float aMaxSpeed, float, bool bFluid, bool bBrake, bool)
{
    if (bHoldVelocity)
    {
        Velocity = SavedVelocity;
        return;
    }
    // In a fluid (flying) the vertical is steered as the horizontal is.
    const float vertical = bFluid ? 0.0f : Velocity.Z;
    FVector horizontal(Velocity.X, Velocity.Y, bFluid ? Velocity.Z : 0.0f);
    if (Acceleration.IsNearlyZero())
    {
        if (bBrake && !bKeepMoving)
        {
            const float keep = std::max(0.0f, 1.0f - GroundFriction * aDeltaTime);
            horizontal = horizontal * keep;
            if (horizontal.Size() < 1.0f)
                horizontal = FVector();
        }
    }
    else
    {
        // Turn toward the input at once (the game's movement is direct) and
        // accelerate along it.
        const float speed = horizontal.Size();
        horizontal = aAccelDir * speed + Acceleration * aDeltaTime;
        if (!bFluid)
            horizontal.Z = 0.0f;
    }
    if (horizontal.Size() > aMaxSpeed)
        horizontal = horizontal.SafeNormal() * aMaxSpeed;
    Velocity = FVector(horizontal.X, horizontal.Y, horizontal.Z + vertical);
    SavedVelocity = Velocity;
}

void APawn::GetViewRotation(FRotator& aOutRotation) const
{
    aOutRotation = Controller != nullptr ? Controller->Rotation : Rotation;
}

bool APawn::DoJump()
{
    if (!bJumpCapable || Physics != PHYS_Walking || (PawnFlags & PAWN_CanMove) == 0)
        return false;
    Velocity.Z = JumpZ;
    Physics = PHYS_Falling;
    Base = nullptr;
    return true;
}

void APawn::TickAuthoritative(float aDeltaSeconds)
{
    PerformPhysics(aDeltaSeconds);
}

void APawn::PerformPhysics(float aDeltaSeconds)
{
    UWorld* world = GetWorld();
    if (world != nullptr && aDeltaSeconds > 0.0f && Physics == PHYS_Flying)
    {
        PerformFlying(*world, aDeltaSeconds);
        return;
    }
    if (world == nullptr || aDeltaSeconds <= 0.0f || (Physics != PHYS_Walking && Physics != PHYS_Falling))
        return;
    if (const AWorldInfo* info = world->GetWorldInfo(); info != nullptr && Location.Z < info->KillZ && FellOutOfWorld())
        return;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetBoundingCylinder(radius, halfHeight);
    const float maxSpeed = GroundSpeed * MaxSpeedModifier();
    if (Physics == PHYS_Falling)
        Acceleration = Acceleration * AirControl;
    FVector accelDirection = Acceleration.SafeNormal();
    CalcVelocity(accelDirection, aDeltaSeconds, maxSpeed, GroundFriction, false, Physics == PHYS_Walking, false);

    const FVector start = Location;
    FVector target = start + FVector(Velocity.X, Velocity.Y, 0.0f) * aDeltaSeconds;
    // Level geometry in the way stops the horizontal move a radius short;
    // what is left of the move slides along the blocking surface, so a
    // pawn walking into a wall at an angle goes round it instead of sticking.
    const FVector knee(0.0f, 0.0f, -halfHeight + MaxStepHeight);
    // Three lines at the knee, the middle's and one at each side of the
    // cylinder's front, so that a corner is not cut by the pawn's side.
    const auto blockedMove = [&](const FVector& aFrom, const FVector& aTo, FCheckResult& aHit) {
        std::optional<FVector> stop;
        const FVector direction = (aTo - aFrom).SafeNormal();
        if (aTo == aFrom)
            return stop;
        const FVector side(-direction.Y, direction.X, 0.0f);
        constexpr float SideShare = 0.7f; // of the radius: both across and ahead
        float nearest = (aTo - aFrom).Size();
        for (const float across : {0.0f, SideShare, -SideShare})
        {
            const float ahead = across == 0.0f ? radius : SideShare * radius;
            const FVector from = aFrom + knee + side * (across * radius);
            FCheckResult hit;
            if (!world->LineTrace(hit, this, from + (aTo - aFrom) + direction * ahead, from, TRACE_World))
                continue;
            const float travel = std::max(0.0f, ((hit.Location - from) | direction) - ahead);
            if (stop && travel >= nearest)
                continue;
            nearest = std::min(travel, nearest);
            stop = aFrom + direction * nearest;
            aHit = hit;
        }
        return stop;
    };
    FCheckResult wall;
    if (const std::optional<FVector> stop = blockedMove(start, target, wall))
    {
        const FVector wanted = target;
        target = *stop;
        const FVector normal = FVector(wall.Normal.X, wall.Normal.Y, 0.0f).SafeNormal();
        const FVector horizontal(Velocity.X, Velocity.Y, 0.0f);
        // Only a surface the move runs into turns it; a hit from inside
        // (or without a side) stops it as before.
        if (normal.IsNearlyZero() || (normal | horizontal) >= 0.0f)
        {
            Velocity.X = Velocity.Y = 0.0f;
        }
        else
        {
            const FVector along = horizontal - normal * (horizontal | normal);
            Velocity.X = along.X;
            Velocity.Y = along.Y;
            const FVector left = wanted - target;
            const FVector slide = left - normal * (left | normal);
            FCheckResult corner;
            if (const std::optional<FVector> slideStop = blockedMove(target, target + slide, corner))
            {
                // A corner: the second surface ends the move.
                target = *slideStop;
                Velocity.X = Velocity.Y = 0.0f;
            }
            else
            {
                target += slide;
            }
        }
    }

    if (Physics == PHYS_Walking)
    {
        FCheckResult floor;
        const FVector top = target + FVector(0.0f, 0.0f, MaxStepHeight);
        const FVector bottom = target - FVector(0.0f, 0.0f, halfHeight + MaxStepDown);
        if (world->LineTrace(floor, this, bottom, top, TRACE_World) && floor.Normal.Z >= MinWalkableFloorZ)
        {
            target.Z = floor.Location.Z + halfHeight;
            Base = floor.Actor;
            Floor = floor.Normal;
            Velocity.Z = 0.0f;
            LastSafeLocation = target;
            bHasSafeLocation = true;
        }
        else if (world->LineTrace(floor, this, target - FVector(0.0f, 0.0f, NoGroundDepth), top, TRACE_World))
        {
            Physics = PHYS_Falling;
            Base = nullptr;
        }
        else if (!(target == start) && GroundBelow(*world, this, start.X, start.Y, top.Z))
        {
            // The world's edge: the pawn stays on the ground it had.
            target = start;
            Velocity.X = Velocity.Y = 0.0f;
        }
        // Nothing at all below (a map without ground there): the pawn keeps
        // its height rather than fall for ever.
        Location = target;
        return;
    }

    // A jump over the world's edge stops above the last ground.
    const float above = start.Z + MaxStepHeight;
    if ((target.X != start.X || target.Y != start.Y) && !GroundBelow(*world, this, target.X, target.Y, above) &&
        GroundBelow(*world, this, start.X, start.Y, above))
    {
        target.X = start.X;
        target.Y = start.Y;
        Velocity.X = Velocity.Y = 0.0f;
    }
    Velocity.Z += GetGravityZ() * aDeltaSeconds;
    target.Z += Velocity.Z * aDeltaSeconds;
    FCheckResult landing;
    const FVector feetStart = start - FVector(0.0f, 0.0f, halfHeight);
    const FVector feetEnd = target - FVector(0.0f, 0.0f, halfHeight);
    if (Velocity.Z <= 0.0f && world->LineTrace(landing, this, feetEnd, feetStart + FVector(0.0f, 0.0f, MaxStepHeight),
                                                TRACE_World) &&
        landing.Normal.Z >= MinWalkableFloorZ)
    {
        target.Z = landing.Location.Z + halfHeight;
        Physics = PHYS_Walking;
        Base = landing.Actor;
        Floor = landing.Normal;
        Velocity.Z = 0.0f;
    }
    Location = target;
}

void APawn::PerformFlying(UWorld& aWorld, float aDeltaSeconds)
{
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetBoundingCylinder(radius, halfHeight);
    FVector accelDirection = Acceleration.SafeNormal();
    CalcVelocity(accelDirection, aDeltaSeconds, GroundSpeed * MaxSpeedModifier(), GroundFriction, true, true, false);
    const FVector start = Location;
    FVector target = start + Velocity * aDeltaSeconds;
    const FVector direction = (target - start).SafeNormal();
    FCheckResult wall;
    // Without world collision (ghost mode) walls and the ground let it through.
    if (bCollideWorld && !(target == start) &&
        aWorld.LineTrace(wall, this, target + direction * radius, start, TRACE_World))
    {
        target = start + direction * std::max(0.0f, ((wall.Location - start) | direction) - radius);
        Velocity = FVector();
    }
    Location = target;
}

bool APawn::FellOutOfWorld()
{
    if (!bHasSafeLocation)
        return false;
    Location = LastSafeLocation;
    Velocity = FVector();
    SavedVelocity = FVector();
    Physics = PHYS_Walking;
    return true;
}

void APawn::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Controller);
    AddReferencedObject(aObjects, CylinderComponent);
    AddReferencedObject(aObjects, Mesh);
    AddReferencedObject(aObjects, LightEnvironment);
}
