/*
 * Implements what actors have in common: finding their level and world through the outer chain,
 * linking components, choosing the tick by role, and reading and writing map properties.
 * Components and their Owner pointers are changed together, and the collision component is dropped
 * when it is detached. Import and export share their keys and value formats, so a property added
 * to one needs its counterpart in the other.
 */
#include "platform/engine/UnActor.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>

ULevel* AActor::GetLevel() const
{
    UObject* outer = GetOuter();
    // Only the direct outer counts as the level, whereas GetWorld climbs the whole chain.
    return outer != nullptr && outer->IsA(ULevel::StaticClass()) ? static_cast<ULevel*>(outer) : nullptr;
}

UWorld* AActor::GetWorld() const
{
    for (UObject* outer = GetOuter(); outer != nullptr; outer = outer->GetOuter())
    {
        if (outer->IsA(UWorld::StaticClass()))
            return static_cast<UWorld*>(outer);
    }
    return nullptr;
}

void AActor::AttachComponent(UActorComponent* aComponent)
{
    // A repeated attach must not add a second entry, because DetachComponent erases only the first
    // match and would leave a stale one behind.
    if (aComponent == nullptr || std::find(Components.begin(), Components.end(), aComponent) != Components.end())
        return;
    Components.push_back(aComponent);
    aComponent->Owner = this;
}

void AActor::DetachComponent(UActorComponent* aComponent)
{
    const auto found = std::find(Components.begin(), Components.end(), aComponent);
    if (found == Components.end())
        return;
    Components.erase(found);
    aComponent->Owner = nullptr;
    // Keeps the rule that the collision component is an attached one or null; a stale pointer
    // would also keep the component alive through AddReferencedObjects.
    if (CollisionComponent == aComponent)
        CollisionComponent = nullptr;
}

void AActor::GetBoundingCylinder(float& aCollisionRadius, float& aCollisionHeight) const
{
    // Zeroed first, so an actor with no collision component, or one that is not a cylinder,
    // reports 0 and 0.
    aCollisionRadius = 0.0f;
    aCollisionHeight = 0.0f;
    if (CollisionComponent != nullptr && CollisionComponent->IsA(UCylinderComponent::StaticClass()))
    {
        const auto* cylinder = static_cast<const UCylinderComponent*>(CollisionComponent);
        aCollisionRadius = cylinder->CollisionRadius;
        aCollisionHeight = cylinder->CollisionHeight;
    }
}

void AActor::Tick(float aDeltaSeconds)
{
    // ROLE_None gets no step at all; the autonomous proxy and the authority both take the
    // authoritative one.
    if (Role == ROLE_SimulatedProxy)
        TickSimulated(aDeltaSeconds);
    else if (Role > ROLE_SimulatedProxy)
        TickAuthoritative(aDeltaSeconds);
}

// Reports every object pointer the actor holds, since the collector could otherwise free an object
// that is still in use here. A new object member must be added to this list.
void AActor::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Owner);
    for (UActorComponent* component : Components)
        AddReferencedObject(aObjects, component);
    AddReferencedObject(aObjects, CollisionComponent);
    AddReferencedObject(aObjects, Base);
}

bool AActor::CalcCamera(float, FVector& aOutLocation, FRotator& aOutRotation, float&)
{
    // The field of view is left as the caller set it.
    aOutLocation = Location;
    aOutRotation = Rotation;
    return true;
}

bool AActor::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    bool parsed = false;
    if (aKey == L"Location")
        parsed = MapValue::ParseVector(aValue, Location);
    else if (aKey == L"Rotation")
        parsed = MapValue::ParseRotator(aValue, Rotation);
    else if (aKey == L"DrawScale")
        parsed = MapValue::ParseFloat(aValue, DrawScale);
    else if (aKey == L"DrawScale3D")
        parsed = MapValue::ParseVector(aValue, DrawScale3D);
    else if (aKey == L"Hidden")
        parsed = MapValue::ParseBool(aValue, bHidden);
    else if (aKey == L"CollideActors")
        parsed = MapValue::ParseBool(aValue, bCollideActors);
    else if (aKey == L"Tag")
    {
        // Any text makes a tag, so this key cannot fail with a bad value.
        Tag = FName(aValue);
        parsed = true;
    }
    else
    {
        // An unknown key returns here with its own message, so the check below reports only values
        // that did not parse.
        aError = L"unknown property '" + aKey + L"' of " + GetClass()->GetPathName();
        return false;
    }
    if (!parsed)
        aError = L"bad value '" + aValue + L"' of property '" + aKey + L"'";
    return parsed;
}

void AActor::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    // Location is always written, the others only when they differ from a new actor's value: a
    // DrawScale of 1 is left out, 2 is written. These tests must match the member defaults, or
    // importing into a fresh actor would give a different one.
    aProperties.emplace_back(L"Location", MapValue::Vector(Location));
    if (!(Rotation == FRotator()))
        aProperties.emplace_back(L"Rotation", MapValue::Rotator(Rotation));
    if (DrawScale != 1.0f)
        aProperties.emplace_back(L"DrawScale", appFromUTF8(MapValue::FormatFloat(DrawScale)));
    if (!(DrawScale3D == FVector(1.0f, 1.0f, 1.0f)))
        aProperties.emplace_back(L"DrawScale3D", MapValue::Vector(DrawScale3D));
    if (bHidden)
        aProperties.emplace_back(L"Hidden", MapValue::Bool(bHidden));
    // The test is inverted compared with Hidden because actors collide by default, so only false
    // needs saving.
    if (!bCollideActors)
        aProperties.emplace_back(L"CollideActors", MapValue::Bool(bCollideActors));
    if (!Tag.IsNone())
        aProperties.emplace_back(L"Tag", Tag.ToString());
}
