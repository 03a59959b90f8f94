// The ground reticule of area abilities: UARVGroundTarget (engine class
// "ARVGAME.ARVGroundTarget") holds the ability's range limits, whether the
// reticule is shown while the player aims (its active flag) and one
// UARVDynamicDecal, a decal outside any level carried by a small actor
// (ADynamicDecalActor): moving the carrier moves the decal.
//
// The targeting engine host makes one ground target and keeps it alive
// through its garbage-collector report; the ground target keeps its decal,
// the decal its carrier and its engine decal component, which is attached to
// the carrier while the decal is shown. The decal is made on first need and
// kept. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"

#include <cstdint>

class GameBeing;
class UDecalComponent;
class UMaterialInstanceConstant;

class ADynamicDecalActor : public AActor
{
    DECLARE_CLASS(ADynamicDecalActor, AActor, CLASS_Intrinsic | CLASS_Transient, ARVGAME)
};

class UARVDynamicDecal : public UObject
{
    DECLARE_CLASS(UARVDynamicDecal, UObject, CLASS_Intrinsic | CLASS_Transient, ARVGAME)

    // What the decal hands to its component.
    struct FSettings
    {
        FRotator Orientation{-16384, 0, 0}; // straight down
        float Width = 100.0f;
        float Height = 100.0f;
        float NearDistance = 0.0f;
        float FarDistance = 100.0f;
        UMaterialInstanceConstant* Material = nullptr;
        // Bit 0: the component's first flag; bits 1-4: its projection flags.
        std::uint32_t Flags = 0x1Eu;

        constexpr bool operator==(const FSettings&) const = default;
    };

    // Spawns the carrier in the current level (check "CurrentAttachee" when
    // there is none or the spawn fails) and makes the decal component
    // (check "Decal"); false when either is missing.
    bool SpawnCarrier();
    // Brings the component in line: detached while disabled; otherwise
    // attached again at the carrier whenever the carrier moved or a setting
    // changed since the last update, else left alone.
    void UpdateDecal();

    bool IsAttached() const { return bAttached; }
    UDecalComponent* GetComponent() const { return Decal; }
    // How often UpdateDecal attached the component.
    std::int32_t GetAttachCount() const { return mAttachCount; }
    const FSettings& GetAppliedSettings() const { return mApplied; }

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // Shown while set; clear by default.
    bool bEnabled = false;
    FSettings Settings;
    // Far outside any level, so that the first enabled update always attaches.
    FVector LastAttacheeLocation{-262144.0f, -262144.0f, -262144.0f};
    ADynamicDecalActor* CurrentAttachee = nullptr;

private:
    UDecalComponent* Decal = nullptr;
    FSettings mApplied;
    bool bAttached = false;
    std::int32_t mAttachCount = 0;
};

class UARVGroundTarget : public UObject
{
    DECLARE_CLASS(UARVGroundTarget, UObject, CLASS_Intrinsic | CLASS_Transient, ARVGAME)

    // Makes the decal when it is missing: a reticule 100 by 100 units with
    // the combat-reticule material, projected straight down from 10 units
    // above to 500 below its carrier, not shown. Check "Decal" when it
    // cannot be made.
    void CreateDecal();
    UARVDynamicDecal* GetDecal() const { return Decal; }

    // World units from the player; negative values fail the checks
    // "maxRange >= 0" and "minRange >= 0" and change nothing.
    void SetMaxRange(float aMaxRange);
    void SetMinRange(float aMinRange);
    // Needs the decal (check "Decal").
    void SetDecalSize(float aWidth, float aHeight);
    // Size, then maximum, then minimum range: a bad minimum leaves the other
    // two set.
    void Configure(float aWidth, float aHeight, float aMaxRange, float aMinRange);

    // The carrier's location; zero without a carrier.
    FVector GetDecalLocation();
    void SetDecalLocation(const FVector& aLocation);
    // Puts the reticule on a surface at aLocation whose normal is aNormal,
    // projecting into it (the mouse ray's hit, the range clamp's ground).
    void SetOnSurface(const FVector& aLocation, const FVector& aNormal);
    // Pulls the carrier back into [MinRange, MaxRange] around the pawn of the
    // entity the local player controls, onto the ground found by a trace
    // straight down at that distance, facing the ground; nothing without a
    // decal or that pawn. Where the trace finds no ground the carrier stays
    // where it was.
    void ClampToRange();
    // The decal's material: the combat reticule "VFX-Weapons.Wep-CombatReticule00".
    void SetReticuleMaterial();
    // With a decal: ClampToRange, the decal shown exactly while the ground
    // target is active, UpdateDecal.
    void RefreshDecal();

    // The being's pawn aims at the decal's carrier (made when missing).
    void AttachTo(GameBeing& aBeing);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // Set while the player aims an ability at the ground.
    bool bVisible = false;
    float MaxRange = 1000.0f;
    float MinRange = 0.0f;

private:
    UARVDynamicDecal* Decal = nullptr;
};
