#include "player/AARVGamePawn.h"

#include "player/AARVCamera_Player.h"
#include "player/AARVController_Player.h"
#include "player/PlayerMath.h"

#include "entities/GameEntityServices.h"
#include "net/UBWNetDriver.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/ServerConnection.h"

#include <cmath>

namespace
{
    using PlayerMath::SafeNormal;
    using PlayerMath::SizeSquared;

    FVector CutTo(const FVector& aVector, float aLength)
    {
        return SizeSquared(aVector) > aLength * aLength ? SafeNormal(aVector) * aLength : aVector;
    }

    // The engine's reached-destination test without extra extent: inside the
    // collision cylinder (a unit around the location without one).
    bool ReachedDestination(const APawn& aPawn, const FVector& aDestination)
    {
        float radius = 0.0f;
        float halfHeight = 0.0f;
        aPawn.GetBoundingCylinder(radius, halfHeight);
        const FVector d = aDestination - aPawn.Location;
        return d.X * d.X + d.Y * d.Y <= std::max(radius * radius, 1.0f) && std::fabs(d.Z) <= std::max(halfHeight, 1.0f);
    }
}

AARVGamePawn* AARVGamePawn::Cast(UObject* aObject)
{
    return aObject != nullptr && aObject->IsA(StaticClass()) ? static_cast<AARVGamePawn*>(aObject) : nullptr;
}

AARVController_Player* AARVGamePawn::PlayerController() const
{
    return Controller != nullptr && Controller->IsA(AARVController_Player::StaticClass())
               ? static_cast<AARVController_Player*>(Controller)
               : nullptr;
}

bool AARVGamePawn::CalcCamera(float aDeltaTime, FVector& aLocation, FRotator& aRotation, float& aFieldOfView)
{
    AARVController_Player* controller = PlayerController();
    AARVCamera_Player* camera = controller != nullptr ? CastToCameraPlayer(controller->PlayerCamera) : nullptr;
    return camera != nullptr && camera->CalcCamera(aDeltaTime, aLocation, aRotation, aFieldOfView);
}

void AARVGamePawn::GetViewRotation(FRotator& aRotation) const
{
    const AARVController_Player* controller = PlayerController();
    if (controller != nullptr && controller->bMouseLook)
    {
        if (const AARVCamera_Player* camera = CastToCameraPlayer(controller->PlayerCamera))
            aRotation = HasBase() ? camera->CameraRotation : Rotation;
        return;
    }
    aRotation = Controller != nullptr ? Controller->Rotation : Rotation;
}

float AARVGamePawn::ServerStepFactor(float aDeltaTime)
{
    UNetDriver* driver = GWorld != nullptr ? GWorld->NetDriver : nullptr;
    if (driver == nullptr || !driver->IsA(UBWNetDriver::StaticClass()))
        return 0.0f;
    const ServerConnection* connection = static_cast<UBWNetDriver*>(driver)->GetServerConnection();
    if (connection == nullptr)
        return aDeltaTime;
    const double interval = connection->lastTickInterval();
    return interval > 0.0 ? static_cast<float>(aDeltaTime / interval) : 1.0f;
}

void AARVGamePawn::CalcVelocity(FVector& aAccelDir, float aDeltaTime, float aMaxSpeed, float, bool, bool aBrake,
                                bool aBuoyancy)
{
    if (bHoldVelocity)
    {
        Velocity = SavedVelocity;
        return;
    }
    StepVelocity(aAccelDir, ServerStepFactor(aDeltaTime), aMaxSpeed, aBrake, aBuoyancy);
}

void AARVGamePawn::StepVelocity(FVector& aAccelDir, float aFactor, float aMaxSpeed, bool aBrake, bool aBuoyancy)
{
    if (bHoldVelocity)
    {
        Velocity = SavedVelocity;
        return;
    }
    // The stand-in's meshes play no root motion: the speed is the pawn's own.
    const float speed = SpeedModifier * aMaxSpeed;
    AARVController_Player* controller = PlayerController();
    if (controller != nullptr && controller->bPreciseDestination)
    {
        const FVector toDestination = controller->Destination - Location;
        if (ReachedDestination(*this, controller->Destination))
        {
            controller->bPreciseDestination = false;
            Velocity = FVector();
            Acceleration = FVector();
        }
        else if (bKeepMoving)
        {
            Velocity = SafeNormal(toDestination) * speed;
            Acceleration = Velocity;
        }
        else if (aFactor != 0.0f)
            Velocity = toDestination * (1.0f / aFactor);
        // A factor of 0 (no game network driver) leaves the velocity as it is.
    }
    else
    {
        if (bKeepMoving)
        {
            if (Acceleration.IsNearlyZero())
            {
                Acceleration = (Velocity.IsNearlyZero() ? RotationDirection(Rotation) : SafeNormal(Velocity)) * speed;
                aAccelDir = SafeNormal(Acceleration);
            }
            else
                Acceleration = aAccelDir * speed;
        }
        if (aBrake && Acceleration == FVector())
        {
            Velocity = FVector();
            Acceleration = FVector();
        }
        else
        {
            Acceleration = CutTo(Acceleration, speed);
            Velocity = Velocity - (Velocity - aAccelDir * Velocity.Size()) * aFactor;
        }
        if (aBuoyancy)
            Velocity.Z += GravityZ * (1.0f - Buoyancy) * aFactor;
    }

    if (aBrake && Acceleration.IsNearlyZero())
        Velocity = FVector();
    else
        Velocity += aAccelDir * speed;
    Velocity = CutTo(Velocity, speed);
    SavedVelocity = Velocity;
}

bool AARVGamePawn::IsControlledEntity() const
{
    const std::int32_t controlled = GameEntityServices::Get().getControlledEntityId();
    return controlled != 0 && controlled == EntityID;
}

APawn* AARVGamePawn::getWatchedPawn(WatchSlot aSlot) const
{
    return aSlot == WatchSlot::Target ? TargetPawn : WatchedPawn;
}

void AARVGamePawn::setWatchedPawn(WatchSlot aSlot, APawn* aPawn)
{
    AARVGamePawn* pawn = Cast(aPawn);
    if (aSlot == WatchSlot::Target)
        TargetPawn = pawn;
    else
        WatchedPawn = pawn;
}

void AARVGamePawn::applyBodySetAnimSets(const GameBeing*)
{
    // Without a body set (none is loaded yet) there is nothing to rebuild.
}

void AARVGamePawn::createFloatingInfo(const FString&, float) {}
void AARVGamePawn::setFloatingInfoName(const std::wstring&) {}
void AARVGamePawn::setFloatingInfoHealth(float, float) {}
void AARVGamePawn::setFloatingInfoFocus(float, float) {}

void AARVGamePawn::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, FloatingInfo);
    AddReferencedObject(aObjects, TargetPawn);
    AddReferencedObject(aObjects, WatchedPawn);
    AddReferencedObject(aObjects, GroundTargetAim);
}

void AARVGamePawn::Destroyed()
{
    TargetPawn = nullptr;
    WatchedPawn = nullptr;
    GroundTargetAim = nullptr;
    Super::Destroyed();
}
