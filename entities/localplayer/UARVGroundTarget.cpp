#include "entities/localplayer/UARVGroundTarget.h"

#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityServices.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"

#include <cmath>

namespace
{
    // Below this squared horizontal distance the carrier has no direction
    // from the player: it is pulled out along no axis (to the player's spot).
    constexpr float MinDirectionSquared = 1e-8f;
    // A minimum range this small counts as none.
    constexpr float MinRangeEpsilon = 0.0001f;
}

bool UARVDynamicDecal::SpawnCarrier()
{
    ULevel* level = ULevel::GetCurrent();
    CurrentAttachee = level != nullptr ? level->SpawnActor<ADynamicDecalActor>() : nullptr;
    checkMsg(CurrentAttachee != nullptr, "CurrentAttachee");
    return CurrentAttachee != nullptr;
}

void UARVDynamicDecal::UpdateDecal()
{
    if (!bEnabled)
    {
        bAttached = false;
        return;
    }
    if (CurrentAttachee == nullptr)
        return;
    if (bAttached && CurrentAttachee->Location == LastAttacheeLocation && mApplied == Settings)
        return;
    mApplied = Settings;
    bAttached = true;
    ++mAttachCount;
    LastAttacheeLocation = CurrentAttachee->Location;
}

void UARVDynamicDecal::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, CurrentAttachee);
}

void UARVGroundTarget::CreateDecal()
{
    if (Decal != nullptr)
        return;
    Decal = ConstructObject<UARVDynamicDecal>(UARVDynamicDecal::StaticClass(), this);
    checkMsg(Decal != nullptr, "Decal");
    if (Decal == nullptr)
        return;
    Decal->SpawnCarrier();
    Decal->Settings.Orientation = FRotator{-16384, 0, 0};
    Decal->Settings.FarDistance = 500.0f;
    Decal->Settings.NearDistance = -10.0f;
    Decal->Settings.Width = 100.0f;
    Decal->Settings.Height = 100.0f;
}

void UARVGroundTarget::SetMaxRange(float aMaxRange)
{
    checkMsg(aMaxRange >= 0.0f, "maxRange >= 0");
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

void UARVGroundTarget::ClampToRange()
{
    if (Decal == nullptr || Decal->CurrentAttachee == nullptr)
        return;
    const GameEntityBase* controlled =
        EntityManager::FindEntity(GameEntityServices::Get().getControlledEntityId(), false);
    const APawn* pawn = controlled != nullptr ? controlled->getPawn() : nullptr;
    if (pawn == nullptr)
        return;
    const FVector player = pawn->Location;
    FVector& carrier = Decal->CurrentAttachee->Location;
    const float dx = carrier.X - player.X;
    const float dy = carrier.Y - player.Y;
    const float squared = dx * dx + dy * dy;
    const float horizontal = std::sqrt(squared);
    float range = 0.0f;
    if (horizontal > MaxRange)
        range = MaxRange;
    else if (MinRange > MinRangeEpsilon && horizontal < MinRange)
        range = MinRange;
    else
        return;
    const float scale = squared < MinDirectionSquared ? 0.0f : range / horizontal;
    carrier.X = player.X + dx * scale;
    carrier.Y = player.Y + dy * scale;
}

void UARVGroundTarget::RefreshDecal()
{
    if (Decal == nullptr)
        return;
    ClampToRange();
    Decal->bEnabled = bVisible;
    Decal->UpdateDecal();
}

void UARVGroundTarget::AttachTo(GameBeing& aBeing)
{
    CreateDecal();
    aBeing.setAimPoint(Decal != nullptr ? Decal->CurrentAttachee : nullptr);
}

void UARVGroundTarget::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Decal);
}
