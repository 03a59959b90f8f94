/*
 * Turns attached meshes to a fixed yaw and, in the simulated role, lets the filter place the actor
 * at the world's server time.
 */
#include "platform/engine/BigWorldEntity.h"

#include "platform/engine/BWFilter.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnWorld.h"

void ABigWorldEntity::AttachComponent(UActorComponent* aComponent)
{
    // The yaw is set before the base call, so attaching the same mesh again resets it although the
    // base then ignores the repeat.
    if (aComponent != nullptr &&
        (aComponent->IsA(USkeletalMeshComponent::StaticClass()) || aComponent->IsA(UStaticMeshComponent::StaticClass())))
        static_cast<UPrimitiveComponent*>(aComponent)->Rotation.Yaw = MeshYaw;
    Super::AttachComponent(aComponent);
}

void ABigWorldEntity::TickSimulated(float)
{
    if (Filter == nullptr || IsControlledEntity() || (ActorFlags & ACTOR_TornOff) != 0)
        return;
    const UWorld* world = GetWorld();
    // Without a world the filter still runs, at time 0.
    Filter->Output(world != nullptr ? static_cast<float>(world->GetServerTime()) : 0.0f);
}

void ABigWorldEntity::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Filter);
}
