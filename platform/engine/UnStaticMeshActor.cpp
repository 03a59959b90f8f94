#include "platform/engine/UnStaticMeshActor.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMeshAssets.h"

void AStaticMeshActor::EnsureComponent()
{
    if (StaticMeshComponent != nullptr)
        return;
    StaticMeshComponent = ConstructObject<UStaticMeshComponent>(UStaticMeshComponent::StaticClass(), this);
    AttachComponent(StaticMeshComponent);
    CollisionComponent = StaticMeshComponent;
}

void AStaticMeshActor::PostBeginPlay()
{
    Super::PostBeginPlay();
    EnsureComponent();
}

bool AStaticMeshActor::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey != L"StaticMesh")
    {
        bool handled = false;
        if (GameProperties.Import != nullptr)
        {
            const bool imported = GameProperties.Import(*this, aKey, aValue, aError, handled);
            if (handled)
                return imported;
        }
        return Super::ImportProperty(aKey, aValue, aError);
    }
    EnsureComponent();
    if (StaticMeshComponent != nullptr)
        StaticMeshComponent->SetStaticMesh(appLoadStaticMesh(aValue));
    return true;
}

void AStaticMeshActor::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    if (StaticMeshComponent != nullptr && StaticMeshComponent->StaticMesh != nullptr)
        aProperties.emplace_back(L"StaticMesh", StaticMeshComponent->StaticMesh->SourcePath);
    if (GameProperties.Export != nullptr)
        GameProperties.Export(*this, aProperties);
}

void AStaticMeshActor::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, StaticMeshComponent);
    for (UPrimitiveComponent* component : CoverNodeComponents)
        AddReferencedObject(aObjects, component);
}
