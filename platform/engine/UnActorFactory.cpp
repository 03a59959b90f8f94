/*
 * Checks that a factory's class can be placed and spawns it into the global world, and reports the
 * assets a mesh component factory holds. CreateActor asks CanCreateActor first, so the spawn is
 * reached only with a concrete class derived from AActor.
 */
#include "platform/engine/UnActorFactory.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorld.h"

bool UActorFactory::CanCreateActor(FString& aError) const
{
    const UClass* actorClass = GetActorClass();
    // The null test comes first because the other two call through the pointer.
    if (actorClass == nullptr || !actorClass->IsChildOf(AActor::StaticClass()) ||
        actorClass->HasAnyClassFlags(CLASS_Abstract))
    {
        aError = L"Could not create actor: " + GetName() + L" has no class of actors it can place";
        return false;
    }
    return true;
}

AActor* UActorFactory::CreateActor(const FVector* aLocation, const FRotator* aRotation, const UObject* aArchetype)
{
    static_cast<void>(aArchetype);
    FString error;
    if (!CanCreateActor(error))
    {
        debugf("Warning", "%s", appToUTF8(error).c_str());
        return nullptr;
    }
    // CanCreateActor does not look at the world, so a factory can pass it and still make nothing
    // here.
    if (GWorld == nullptr)
    {
        debugf("Warning", "%s: no world to place an actor in", appToUTF8(GetName()).c_str());
        return nullptr;
    }
    return GWorld->SpawnActor(GetActorClass(), NAME_None, aLocation != nullptr ? *aLocation : FVector(),
                              aRotation != nullptr ? *aRotation : FRotator());
}

void UMeshComponentFactory::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UMaterialInstanceConstant* material : Materials)
        AddReferencedObject(aObjects, material);
    AddReferencedObject(aObjects, StaticMesh);
}
