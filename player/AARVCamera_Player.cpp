#include "player/AARVCamera_Player.h"


#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnCollision.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnPawn.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float SmoothSnap = 0.0001f; // squared difference that counts as arrived
    constexpr std::int32_t FullTurn = 65536;
    constexpr std::int32_t HalfTurn = 32768;
    constexpr std::uint32_t CameraTraceFlags = TRACE_Movers | TRACE_Level | TRACE_LevelGeometry | TRACE_Terrain;

    // The engine's rule: the integer part, toward zero.
    std::int32_t Truncate(float aValue)
    {
        return static_cast<std::int32_t>(aValue);
    }

    // aCurrent moved toward aTarget by aRate x aDelta of the way (at most all
    // of it); unchanged for a delta of 0, snapped when nearly there.
    float Smooth(float aCurrent, float aTarget, float aRate, float aDelta)
    {
        if (aDelta == 0.0f || aCurrent == aTarget)
            return aCurrent;
        const float difference = aTarget - aCurrent;
        if (difference * difference < SmoothSnap)
            return aTarget;
        return aCurrent + std::clamp(aRate * aDelta, 0.0f, 1.0f) * difference;
    }
}

AARVCamera_Player* CastToCameraPlayer(UObject* aObject)
{
    return aObject != nullptr && aObject->IsA(AARVCamera_Player::StaticClass()) ? static_cast<AARVCamera_Player*>(aObject)
                                                                                : nullptr;
}

void AARVCamera_Player::LoadConfig()
{
    if (GConfig == nullptr)
        return;
    const wchar_t* const section = L"ARVGame.ARVCamera_Player";
    FString bone;
    if (GConfig->GetString(section, L"FocusBoneName", bone, GEngineIni))
        FocusBoneName = FName(bone);
    GConfig->GetFloat(section, L"FocusHeightOffset", FocusHeightOffset, GEngineIni);
    GConfig->GetFloat(section, L"MinDistance", MinDistance, GEngineIni);
    GConfig->GetFloat(section, L"MaxDistance", MaxDistance, GEngineIni);
    GConfig->GetBool(section, L"bCollide", bCollide, GEngineIni);
    GConfig->GetFloat(section, L"DistanceStep", DistanceStep, GEngineIni);
    GConfig->GetFloat(section, L"DistanceSmoothRate", DistanceSmoothRate, GEngineIni);
    GConfig->GetFloat(section, L"HeightSmoothRate", HeightSmoothRate, GEngineIni);
    GConfig->GetFloat(section, L"RotationRate", RotationRate, GEngineIni);
    GConfig->GetFloat(section, L"FollowRate", FollowRate, GEngineIni);
    GConfig->GetFloat(section, L"FieldOfView", DefaultFOV, GEngineIni);
    if (GConfig->GetFloat(section, L"DesiredDistance", DesiredDistance, GEngineIni))
        CurrentDistance = DesiredDistance;
}

void AARVCamera_Player::IncrementDistance()
{
    if (DesiredDistance < MaxDistance)
        DesiredDistance += DistanceStep;
}

void AARVCamera_Player::DecrementDistance()
{
    if (DesiredDistance > MinDistance)
        DesiredDistance -= DistanceStep;
}

void AARVCamera_Player::Pitch(float aAmount)
{
    const std::int32_t pitch = CameraRotation.Pitch;
    if ((aAmount > 0.0f && pitch < QuarterTurn) || (aAmount < 0.0f && pitch > -QuarterTurn))
        CameraRotation.Pitch = Truncate(RotationRate * aAmount + static_cast<float>(pitch));
}

void AARVCamera_Player::Yaw(float aAmount)
{
    CameraRotation.Yaw = WrapYaw(Truncate(RotationRate * aAmount + static_cast<float>(CameraRotation.Yaw)));
}

void AARVCamera_Player::YawAbsolute(float aValue)
{
    CameraRotation.Yaw = Truncate(aValue) & 0xFFFF;
}

void AARVCamera_Player::PitchAbsolute(float aValue)
{
    CameraRotation.Pitch = Truncate(aValue) & 0xFFFF;
}

std::int32_t AARVCamera_Player::WrapYaw(std::int32_t aYaw)
{
    const std::int32_t low = aYaw & 0xFFFF;
    return low > HalfTurn ? low - FullTurn : low;
}

std::int32_t AARVCamera_Player::YawDifference(std::int32_t aFrom, std::int32_t aTo)
{
    const std::int32_t low = (aTo - aFrom) & 0xFFFF;
    return low >= HalfTurn ? low - FullTurn : low;
}

APawn* AARVCamera_Player::GetViewPawn() const
{
    APawn* pawn = PCOwner != nullptr ? PCOwner->Pawn : nullptr;
    return pawn != nullptr && !pawn->IsPendingKill() ? pawn : nullptr;
}

bool AARVCamera_Player::FocusBoneHeight(const APawn& aPawn, float& aHeight) const
{
    const USkeletalMeshComponent* mesh = aPawn.Mesh;
    if (FocusBoneName == NAME_None || mesh == nullptr || mesh->SkeletalMesh == nullptr ||
        mesh->MatchRefBone(FocusBoneName) < 0)
        return false;
    aHeight = mesh->GetBoneLocation(FocusBoneName).Z;
    return true;
}

bool AARVCamera_Player::TraceWorldGeometry(const FVector& aStart, const FVector& aEnd, FVector& aHitLocation) const
{
    const UWorld* world = GetWorld();
    FCheckResult hit;
    if (world == nullptr || !world->LineTrace(hit, GetViewPawn(), aEnd, aStart, CameraTraceFlags))
        return false;
    if (hit.Actor == nullptr || !hit.Actor->bWorldGeometry)
        return false;
    aHitLocation = hit.Location;
    return true;
}

bool AARVCamera_Player::CalcView(float aDeltaTime, FVector& aLocation, FRotator& aRotation, float& aFieldOfView)
{
    const APawn* pawn = GetViewPawn();
    if (pawn == nullptr)
        return false;

    CurrentDistance = Smooth(CurrentDistance, DesiredDistance, DistanceSmoothRate, aDeltaTime);

    // The focus bone's height; a pawn whose mesh cannot give it (no name, no
    // skeletal mesh, no such bone) is aimed at the top of its cylinder, not
    // at the world's zero height.
    float aimed = 0.0f;
    if (!FocusBoneHeight(*pawn, aimed))
    {
        float radius = 0.0f;
        float halfHeight = 0.0f;
        pawn->GetBoundingCylinder(radius, halfHeight);
        aimed = pawn->Location.Z + halfHeight;
    }
    CurrentHeight = Smooth(CurrentHeight, aimed + FocusHeightOffset, HeightSmoothRate, aDeltaTime);
    const FVector focus(pawn->Location.X, pawn->Location.Y, CurrentHeight);

    const float speed = std::sqrt(pawn->Velocity.X * pawn->Velocity.X + pawn->Velocity.Y * pawn->Velocity.Y);
    const bool following = bAutoFollow && aDeltaTime != 0.0f;
    const std::int32_t pawnYaw = WrapYaw(pawn->Rotation.Yaw);
    // A pawn that turned since the last view (the turn keys) takes the
    // camera round with it at once, so the view turns as the character does;
    // an offset the camera had then closes at the follow rate.
    if (following && bHasLastPawnYaw && pawnYaw != LastPawnYaw)
    {
        CameraRotation.Yaw = WrapYaw(CameraRotation.Yaw + YawDifference(LastPawnYaw, pawnYaw));
        bFollowingTurn = true;
    }
    LastPawnYaw = pawnYaw;
    bHasLastPawnYaw = true;
    if (!following)
        bFollowingTurn = false;
    if ((speed > 0.0f || bFollowingTurn) && following)
    {
        const std::int32_t difference = YawDifference(CameraRotation.Yaw, pawnYaw);
        // A pawn without a ground speed, or turning on the spot, turns the
        // camera at the full rate.
        float share = pawn->GroundSpeed > 0.0f ? speed / pawn->GroundSpeed : 1.0f;
        if (bFollowingTurn)
            share = std::max(share, 1.0f);
        const float step = std::clamp(share * FollowRate * aDeltaTime, 0.0f, 1.0f);
        const std::int32_t turned =
            WrapYaw(Truncate(static_cast<float>(CameraRotation.Yaw) + step * static_cast<float>(difference)));
        // Behind the pawn again (or as near as a step reaches): the turn is followed.
        if (turned == CameraRotation.Yaw)
            bFollowingTurn = false;
        CameraRotation.Yaw = turned;
    }

    aRotation = CameraRotation;
    const FVector direction = CameraRotation.Vector();
    aLocation = focus - direction * CurrentDistance;
    FVector hit;
    // In front of geometry in the way, by a margin: a camera on the wall
    // would see through it past its near plane (into a hut the pawn stands against).
    if (bCollide && TraceWorldGeometry(focus, aLocation, hit))
        aLocation = focus - direction * std::max(0.0f, (hit - focus).Size() - WallMargin);
    aFieldOfView = DefaultFOV;
    Location = aLocation;
    Rotation = aRotation;
    return true;
}
