/*
 * Sets up the editor's factories for placing world-spec actors. The macro below, expanded for the
 * entries of the .def list, gives each simple factory a constructor that sets its class and menu
 * text; the spawn-set and cover-node factories are written out because they do more.
 * RegisterWorldSpecFactories goes through the same list and then those two, so an entry added to
 * the list is registered as well.
 */
#include "world/ARVActorFactories.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecActors.h"

#define ARV_SPEC_FACTORY(Factory, Actor, Menu) \
    Factory::Factory()                         \
    {                                          \
        NewActorClass = Actor::StaticClass();  \
        MenuName = Menu;                       \
    }
#include "world/ARVActorFactories.def"

UARVActorFactorySpawnSet::UARVActorFactorySpawnSet()
{
    NewActorClass = AARVSpecSpawnSet::StaticClass();
    MenuName = L"Add Spawn Set";
}

// Super makes the actor, and a result that is null or of another class goes back as it is. The
// spawn point is an extra: when it cannot be made, the set is still returned.
AActor* UARVActorFactorySpawnSet::CreateActor(const FVector* aLocation, const FRotator* aRotation,
                                              const UObject* aArchetype)
{
    AActor* actor = Super::CreateActor(aLocation, aRotation, aArchetype);
    if (actor == nullptr || !actor->IsA(AARVSpecSpawnSet::StaticClass()))
        return actor;
    auto* set = static_cast<AARVSpecSpawnSet*>(actor);
    // The engine factory makes the actor from its archetype; the stand-in
    // takes over what a spawn set's archetype sets.
    if (aArchetype != nullptr && aArchetype->IsA(AARVSpecSpawnSet::StaticClass()))
        set->HeightOffset = static_cast<const AARVSpecSpawnSet*>(aArchetype)->HeightOffset;
    // Comes after the HeightOffset copy, because the placement is raised by that offset.
    set->Location = set->transformPointLocation(set->Location);
    set->PostEditMove(true);
    UWorld* world = set->GetWorld();
    if (!GIsEditor || world == nullptr)
        return set;
    // Uses the place that was asked for, not the set's raised Location.
    auto* point = static_cast<AARVSpecSpawnPoint*>(
        world->SpawnActor(AARVSpecSpawnPoint::StaticClass(), NAME_None, aLocation != nullptr ? *aLocation : FVector(),
                          aRotation != nullptr ? *aRotation : FRotator()));
    if (point == nullptr)
        return set;
    point->SpawnSetId = set->getSpecId();
    point->OwningSpawnSet = set;
    UARVRegionComponent* component = set->GetRegionComponent();
    if (component != nullptr && !component->Points.empty())
        component->Points.front().AttachedActor = point;
    return set;
}

UARVActorFactoryCoverNode::UARVActorFactoryCoverNode()
{
    MenuName = L"Add Cover Node";
}

UClass* UARVActorFactoryCoverNode::GetActorClass() const
{
    return UClass::StaticFindClass(CoverNodeClassPath);
}

// Tests the class before Super does, so that the error can name the class that was not found.
bool UARVActorFactoryCoverNode::CanCreateActor(FString& aError) const
{
    if (GetActorClass() == nullptr)
    {
        aError = L"Could not create actor: the cover-node class " + FString(CoverNodeClassPath) + L" is not registered";
        return false;
    }
    return Super::CanCreateActor(aError);
}

void RegisterWorldSpecFactories()
{
#define ARV_SPEC_FACTORY(Factory, Actor, Menu) Factory::StaticClass();
#include "world/ARVActorFactories.def"
    UARVActorFactorySpawnSet::StaticClass();
    UARVActorFactoryCoverNode::StaticClass();
}
