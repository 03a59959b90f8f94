/*
 * Shows a ground reticule by moving a small carrier actor and attaching a decal component to it
 * again after each change. The setters write only to the decal's Settings or the carrier's
 * Location; RefreshDecal then clamps the carrier into range, passes on the active flag and lets
 * UpdateDecal compare the wanted state with the last applied one. GetDecalLocation,
 * SetDecalLocation, SetReticuleMaterial and AttachTo make a missing decal through CreateDecal,
 * while SetDecalSize, ClampToRange and RefreshDecal work only on one made earlier.
 */
#include "entities/localplayer/UARVGroundTarget.h"

#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "platform/engine/UnCollision.h"
#include "platform/engine/UnDecalComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorld.h"

#include <cmath>

namespace
{
    // Below this squared horizontal distance the carrier has no direction
    // from the player: it is pulled out along no axis (to the player's spot).
    constexpr float MinDirectionSquared = 1e-8f;
    // A minimum range this small counts as none.
    constexpr float MinRangeEpsilon = 0.0001f;
    // Far below any level: where the range clamp's downward trace ends.
    constexpr float TraceFloor = -262144.0f;
    // What the range clamp's trace hits: the level, its geometry and terrain,
    // movers, volumes and other colliding actors (the engine's 0x260DE).
    constexpr std::uint32_t GroundTraceFlags = 0x260DEu;
    constexpr const wchar_t* ReticuleMaterial = L"VFX-Weapons.Wep-CombatReticule00";
    // The component's second flag word: bit 9 set at construction.
    constexpr std::uint32_t ComponentFlags2 = 1u << 9;
    constexpr float DefaultFieldOfView = 100.0f;

    void ApplySettings(UDecalComponent& aComponent, const UARVDynamicDecal::FSettings& aSettings)
    {
        aComponent.DecalMaterial = aSettings.Material;
        aComponent.Orientation = aSettings.Orientation;
        aComponent.Width = aSettings.Width;
        aComponent.Height = aSettings.Height;
        aComponent.NearPlane = aSettings.NearDistance;
        aComponent.FarPlane = aSettings.FarDistance;
        aComponent.DecalFlags = aSettings.Flags;
    }
}

bool UARVDynamicDecal::SpawnCarrier()
{
    ULevel* level = ULevel::GetCurrent();
    CurrentAttachee = level != nullptr ? level->SpawnActor<ADynamicDecalActor>() : nullptr;
    checkMsg(CurrentAttachee != nullptr, "CurrentAttachee");
    if (CurrentAttachee == nullptr)
        return false;
    Decal = ConstructObject<UDecalComponent>(UDecalComponent::StaticClass(), this);
    checkMsg(Decal != nullptr, "Decal");
    if (Decal == nullptr)
        return false;
    ApplySettings(*Decal, Settings);
    // Field of view and the second flag word are not part of FSettings, so they are set once here
    // and UpdateDecal leaves them alone.
    Decal->FieldOfView = DefaultFieldOfView;
    Decal->DecalFlags2 |= ComponentFlags2;
    return true;
}

void UARVDynamicDecal::UpdateDecal()
{
    if (!bEnabled)
    {
        if (bAttached && CurrentAttachee != nullptr && Decal != nullptr)
            CurrentAttachee->DetachComponent(Decal);
        bAttached = false;
        return;
    }
    if (CurrentAttachee == nullptr || Decal == nullptr)
        return;
    // A decal shown again after it was hidden is attached again even when
    // nothing else changed.
    if (bAttached && CurrentAttachee->Location == LastAttacheeLocation && mApplied == Settings)
        return;
    // Recorded so that the next call with equal settings and an unmoved carrier returns early; a
    // Width changed from 100 to 200 makes the comparison fail and attaches the component again.
    mApplied = Settings;
    ApplySettings(*Decal, Settings);
    CurrentAttachee->DetachComponent(Decal);
    bAttached = true;
    Decal->Translation = FVector();
    CurrentAttachee->AttachComponent(Decal);
    ++mAttachCount;
    LastAttacheeLocation = CurrentAttachee->Location;
}

void UARVDynamicDecal::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, CurrentAttachee);
    AddReferencedObject(aObjects, Decal);
    AddReferencedObject(aObjects, Settings.Material);
    // Until the next UpdateDecal the applied material can differ from the wanted one, and its
    // pointer is still compared there, so it is reported as well.
    AddReferencedObject(aObjects, mApplied.Material);
}

void UARVGroundTarget::CreateDecal()
{
    if (Decal != nullptr)
        return;
    Decal = ConstructObject<UARVDynamicDecal>(UARVDynamicDecal::StaticClass(), this);
    checkMsg(Decal != nullptr, "Decal");
    if (Decal == nullptr)
        return;
    Decal->Settings.Material = appFindMaterialInstance(ReticuleMaterial);
    // A full turn is 65536 rotation units, so a pitch of -16384 is a quarter turn downwards.
    Decal->Settings.Orientation = FRotator{-16384, 0, 0};
    Decal->Settings.FarDistance = 500.0f;
    Decal->Settings.NearDistance = -10.0f;
    Decal->Settings.Width = 100.0f;
    Decal->Settings.Height = 100.0f;
    // Bits 1, 2 and 4 set, 0 and 3 clear.
    Decal->Settings.Flags = 0x16u;
    // After a failed spawn Decal is set while CurrentAttachee may be null, so code that moves the
    // carrier tests both pointers.
    Decal->SpawnCarrier();
}

void UARVGroundTarget::SetReticuleMaterial()
{
    CreateDecal();
    if (Decal != nullptr)
        Decal->Settings.Material = appFindMaterialInstance(ReticuleMaterial);
}

void UARVGroundTarget::SetMaxRange(float aMaxRange)
{
    checkMsg(aMaxRange >= 0.0f, "maxRange >= 0");
    // NaN fails this comparison too, so the old limit stays.
    if (aMaxRange >= 0.0f)
        MaxRange = aMaxRange;
}

void UARVGroundTarget::SetMinRange(float aMinRange)
{
    checkMsg(aMinRange >= 0.0f, "minRange >= 0");
    if (aMinRange >= 0.0f)
        MinRange = aMinRange;
}

void UARVGroundTarget::SetDecalSize(float aWidth, float aHeight)
{
    checkMsg(Decal != nullptr, "Decal");
    if (Decal == nullptr)
        return;
    Decal->Settings.Width = aWidth;
    Decal->Settings.Height = aHeight;
}

void UARVGroundTarget::Configure(float aWidth, float aHeight, float aMaxRange, float aMinRange)
{
    SetDecalSize(aWidth, aHeight);
    SetMaxRange(aMaxRange);
    SetMinRange(aMinRange);
}

FVector UARVGroundTarget::GetDecalLocation()
{
    CreateDecal();
    if (Decal == nullptr || Decal->CurrentAttachee == nullptr)
        return FVector();
    return Decal->CurrentAttachee->Location;
}

void UARVGroundTarget::SetDecalLocation(const FVector& aLocation)
{
    CreateDecal();
    if (Decal != nullptr && Decal->CurrentAttachee != nullptr)
        Decal->CurrentAttachee->Location = aLocation;
}

void UARVGroundTarget::SetOnSurface(const FVector& aLocation, const FVector& aNormal)
{
    SetDecalLocation(aLocation);
    // On flat ground the normal (0, 0, 1) is negated to (0, 0, -1), which gives the same downward
    // pitch of -16384 that CreateDecal sets.
    if (Decal != nullptr)
        Decal->Settings.Orientation = (-aNormal).Rotation().Normalize();
}

void UARVGroundTarget::ClampToRange()
{
    if (Decal == nullptr || Decal->CurrentAttachee == nullptr)
        return;
    const GameEntityBase* controlled = EntityManager::FindControlledEntity();
    APawn* pawn = controlled != nullptr ? controlled->getPawn() : nullptr;
    if (pawn == nullptr)
        return;
    const FVector player = pawn->Location;
    FVector& carrier = Decal->CurrentAttachee->Location;
    const float dx = carrier.X - player.X;
    const float dy = carrier.Y - player.Y;
    // Only the distance in the XY plane counts; a difference in height alone never triggers the
    // clamp.
    const float squared = dx * dx + dy * dy;
    const float horizontal = std::sqrt(squared);
    float range = 0.0f;
    if (horizontal > MaxRange)
        range = MaxRange;
    else if (MinRange > MinRangeEpsilon && horizontal < MinRange)
        range = MinRange;
    else
        return;
    // Keeps the direction and changes the length: with MaxRange 1000 and an offset of (3000, 4000)
    // the distance is 5000, the scale 0.2 and the new offset (600, 800). The trace then starts 500
    // above the player's Z, half the range, so that it can meet ground higher than the player. The
    // zero case also avoids dividing by a zero distance.
    const float scale = squared < MinDirectionSquared ? 0.0f : range / horizontal;
    const FVector start(player.X + dx * scale, player.Y + dy * scale, player.Z + range * 0.5f);
    const FVector end(start.X, start.Y, TraceFloor);
    const UWorld* world = GWorld;
    FCheckResult hit;
    // No ground under the clamped spot (off the map's edge, say): keep the
    // reticule where it was rather than at the trace's unset location.
    if (world == nullptr || !world->LineTrace(hit, pawn, end, start, GroundTraceFlags))
        return;
    SetOnSurface(hit.Location, hit.Normal);
}

void UARVGroundTarget::RefreshDecal()
{
    if (Decal == nullptr)
        return;
    // Must come before UpdateDecal, so that a location or orientation changed by the clamp reaches
    // the component in the same refresh; it runs for a hidden reticule as well.
    ClampToRange();
    Decal->bEnabled = bVisible;
    Decal->UpdateDecal();
}

void UARVGroundTarget::AttachTo(GameBeing& aBeing)
{
    CreateDecal();
    // The being gets the carrier actor itself, so later moves of the reticule need no new call;
    // without a decal the aim point is set to null.
    aBeing.setAimPoint(Decal != nullptr ? Decal->CurrentAttachee : nullptr);
}

void UARVGroundTarget::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Decal);
}
