// The editor's factories for the world-spec actors: each makes the class its
// name names. The spawn-set factory also gives a new set its first spawn
// point (in the editor). The cover-node factory finds its class by name
// ("Engine.ARVSpecCoverNode"), since cover nodes are their own feature: until
// that class is registered it refuses with a clear message and makes
// nothing. Main thread only.
#pragma once

#include "platform/engine/UnActorFactory.h"

#define ARV_SPEC_FACTORY(Factory, Actor, MenuName)                                             \
    class Factory : public UActorFactory                                                      \
    {                                                                                         \
        DECLARE_CLASS(Factory, UActorFactory, CLASS_Intrinsic | CLASS_Transient, Engine)      \
        Factory();                                                                            \
    };
#include "world/ARVActorFactories.def"

class UARVActorFactorySpawnSet : public UActorFactory
{
    DECLARE_CLASS(UARVActorFactorySpawnSet, UActorFactory, CLASS_Intrinsic | CLASS_Transient, Engine)
    UARVActorFactorySpawnSet();

    // The set stands at its own point placement (raised by its height
    // offset); in the editor a spawn point is spawned at the given place,
    // owned by the set and attached to its first point.
    AActor* CreateActor(const FVector* aLocation, const FRotator* aRotation, const UObject* aArchetype) override;
};

class UARVActorFactoryCoverNode : public UActorFactory
{
    DECLARE_CLASS(UARVActorFactoryCoverNode, UActorFactory, CLASS_Intrinsic | CLASS_Transient, Engine)
    UARVActorFactoryCoverNode();

    static constexpr const wchar_t* CoverNodeClassPath = L"Engine.ARVSpecCoverNode";
    UClass* GetActorClass() const override;
    bool CanCreateActor(FString& aError) const override;
};

// Registers the seven factory classes.
void RegisterWorldSpecFactories();
