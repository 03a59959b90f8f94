#include "platform/engine/UnActor.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>

ULevel* AActor::GetLevel() const
{
    UObject* outer = GetOuter();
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
    if (CollisionComponent == aComponent)
        CollisionComponent = nullptr;
}

void AActor::GetBoundingCylinder(float& aCollisionRadius, float& aCollisionHeight) const
{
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
    if (Role == ROLE_SimulatedProxy)
        TickSimulated(aDeltaSeconds);
    else if (Role > ROLE_SimulatedProxy)
        TickAuthoritative(aDeltaSeconds);
}

void AActor::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Owner);
    for (UActorComponent* component : Components)
        AddReferencedObject(aObjects, component);
    AddReferencedObject(aObjects, CollisionComponent);
}
