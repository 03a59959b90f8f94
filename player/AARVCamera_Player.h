// AARVCamera_Player: the local player's third-person camera. It orbits the
// pawn of its owning controller at a zoomable distance, aims at a bone of the
// pawn's mesh (or the top of its cylinder when it has no mesh), smooths
// distance and height, swings behind the moving pawn while no mouse button
// is held (bAutoFollow, set by the controller) and pulls in in front of
// world geometry (bCollide). A pawn turning on the spot (the turn keys) is
// followed as well, at the full rate, until the camera is behind it again.
//
// Rotations are engine units (65536 a turn). The yaw stays in -32767 ...
// 32768: a turn past 32768 wraps by a full turn, so that wrapping never
// changes the angle, and the auto-follow turns the short way round.
//
// Spawned by the engine for AARVController_Player (its camera class), with
// the controller as PCOwner; destroyed with it. Settings come from the class defaults below and
// [ARVGame.ARVCamera_Player] of the game ini. Game thread only.
#pragma once

#include "platform/engine/UnCamera.h"
#include "platform/engine/UnName.h"

#include <cstdint>

class APawn;

class AARVCamera_Player : public ACamera
{
    DECLARE_CLASS(AARVCamera_Player, ACamera, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // Engine rotation units: a quarter turn, the pitch limit either way.
    static constexpr std::int32_t QuarterTurn = 16384;
    // World units the camera keeps in front of geometry it is pulled in by:
    // the view's near plane (10 units) reaches about 17 units from the eye at
    // its corners at the game's field of view.
    static constexpr float WallMargin = 24.0f;

    // A bone of the pawn's mesh whose height is aimed at; none: no bone.
    FName FocusBoneName;
    float FocusHeightOffset = 0.0f; // world units
    float MinDistance = 120.0f;     // world units
    float MaxDistance = 1200.0f;    // world units
    bool bCollide = true;
    bool bAutoFollow = true;
    float DistanceStep = 50.0f;      // world units per zoom step
    float DistanceSmoothRate = 6.0f; // per second
    float HeightSmoothRate = 8.0f;   // per second
    float RotationRate = 20.0f;      // rotation units per unit of Pitch/Yaw input (a mouse pixel)
    float FollowRate = 2.0f;         // auto-follow rate factor
    float DesiredDistance = 480.0f;  // world units
    float CurrentDistance = 480.0f;  // world units
    FRotator CameraRotation{-2048, 0, 0};
    float CurrentHeight = 0.0f; // world units
    // The pawn's yaw at the last view, and whether a turn on the spot is
    // being followed.
    std::int32_t LastPawnYaw = 0;
    bool bHasLastPawnYaw = false;
    bool bFollowingTurn = false;

    // Reads the settings of [ARVGame.ARVCamera_Player] over the defaults.
    void LoadConfig();

    virtual void IncrementDistance();
    virtual void DecrementDistance();
    virtual void Pitch(float aAmount);
    virtual void Yaw(float aAmount);
    virtual void YawAbsolute(float aValue);
    virtual void PitchAbsolute(float aValue);

    // The view for this frame: location, rotation and field of view;
    // false without a pawn. aDeltaTime 0 freezes the smoothing.
    bool CalcView(float aDeltaTime, FVector& aLocation, FRotator& aRotation, float& aFieldOfView) override;

    // The pawn of the owning controller; null without one.
    APawn* GetViewPawn() const;

    // A rotation units value taken to its low 16 bits and then into
    // -32767 ... 32768 (a full turn off when above 32768).
    static std::int32_t WrapYaw(std::int32_t aYaw);
    // aTo - aFrom the short way round: -32768 ... 32767.
    static std::int32_t YawDifference(std::int32_t aFrom, std::int32_t aTo);

protected:
    // Into aHeight, the world height of FocusBoneName on the pawn's mesh;
    // false when there is no name, no skeletal mesh or no such bone.
    virtual bool FocusBoneHeight(const APawn& aPawn, float& aHeight) const;
    // Where world geometry first cuts the line from aStart to aEnd (trace
    // flags 0x2086: movers, level, level geometry, terrain).
    virtual bool TraceWorldGeometry(const FVector& aStart, const FVector& aEnd, FVector& aHitLocation) const;
};

// The camera of the object, or null (null for null).
AARVCamera_Player* CastToCameraPlayer(UObject* aObject);
