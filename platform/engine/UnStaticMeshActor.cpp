/*
 * Gives a placed mesh actor its mesh component and carries its properties to and from the map's
 * key-value lines. An imported key is tried against the actor's own two names, then the game's
 * installed hook, then the base class. Export writes the base lines first, then the mesh, the
 * detached names and the game's lines.
 */
#include "platform/engine/UnStaticMeshActor.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"

void AStaticMeshActor::EnsureComponent()
{
    // Import may have made the component before PostBeginPlay runs; a second one would take over
    // the pointer without the loaded mesh.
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
    if (aKey == L"DetachedCoverNode")
    {
        if (const char* problem = FObjectPath::ElementProblem(aValue))
        {
            aError = L"bad value '" + aValue + L"' of property 'DetachedCoverNode': " + appFromUTF8(problem);
            return false;
        }
        // Tested before the append, so the 4096th name is accepted and the 4097th refused.
        if (DetachedCoverNodeNames.size() >= MaxDetachedCoverNodes)
        {
            aError = L"more than " + std::to_wstring(MaxDetachedCoverNodes) + L" detached cover nodes";
            return false;
        }
        DetachedCoverNodeNames.push_back(aValue);
        return true;
    }
    if (aKey != L"StaticMesh")
    {
        // A false result alone is ambiguous, so this flag decides: when set, the hook's result
        // stands; when clear, the base class gets the key.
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
    // One line per name in list order, which import appends back in the same order.
    for (const FString& name : DetachedCoverNodeNames)
        aProperties.emplace_back(L"DetachedCoverNode", name);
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
