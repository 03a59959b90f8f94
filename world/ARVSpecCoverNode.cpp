/*
 * Keeps a cover node's draw scale and its cover-node component in step, whichever of the two was
 * changed. Loading fills the component through ImportProperty, then PostImport converts old fields
 * and mirrors the component onto the draw scale. In the editor a finished move writes the draw
 * scale into the component, while an edit of the component goes the other way through
 * mirrorDrawScale.
 */
#include "world/ARVSpecCoverNode.h"

#include "platform/engine/UnMapFile.h"

#include <algorithm>

void AARVSpecCoverNode::EnsureComponent()
{
    if (CoverNodeComponent != nullptr)
        return;
    CoverNodeComponent = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), this);
    AttachComponent(CoverNodeComponent);
}

void AARVSpecCoverNode::mirrorDrawScale()
{
    if (CoverNodeComponent == nullptr)
        return;
    DrawScale3D = FVector(1.0f, CoverNodeComponent->CoverWidth,
                          UARVCoverNodeComponent::HeightValue(CoverNodeComponent->CoverHeight));
}

bool AARVSpecCoverNode::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (UARVCoverNodeComponent::IsCoverProperty(aKey))
    {
        // The component is made on demand, since cover fields can come before PostImport has run.
        EnsureComponent();
        return CoverNodeComponent != nullptr && CoverNodeComponent->importCoverProperty(aKey, aValue, aError);
    }
    if (aKey != L"LegacyCoverHeight" && aKey != L"LegacyCoverQuality")
        return Super::ImportProperty(aKey, aValue, aError);
    std::int32_t value = 0;
    // The fields are one byte wide, so the range is checked before the cast: 256 would otherwise
    // be stored as 0.
    if (!MapValue::ParseInt(aValue, value) || value < 0 || value > 255)
    {
        aError = L"bad value '" + aValue + L"' of property '" + aKey + L"'";
        return false;
    }
    (aKey == L"LegacyCoverHeight" ? LegacyCoverHeight : LegacyCoverQuality) = static_cast<std::uint8_t>(value);
    return true;
}

void AARVSpecCoverNode::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    if (CoverNodeComponent != nullptr)
        CoverNodeComponent->exportCoverProperties(aProperties);
}

void AARVSpecCoverNode::ConvertLegacy()
{
    // Only the cover-node component stays of the static-mesh components the
    // old node was drawn with.
    std::vector<UActorComponent*> meshes;
    std::copy_if(Components.begin(), Components.end(), std::back_inserter(meshes), [](UActorComponent* aComponent) {
        return aComponent != nullptr && aComponent->IsA(UStaticMeshComponent::StaticClass()) &&
               !aComponent->IsA(UARVCoverNodeComponent::StaticClass());
    });
    for (UActorComponent* mesh : meshes)
        DetachComponent(mesh);
    EnsureComponent();
    // DrawScale3D.Y must be read here, before PostImport calls mirrorDrawScale, which overwrites
    // it. A legacy node with y 2.5 gets CoverWidth 2.5, and the mirror then writes 2.5 back.
    CoverNodeComponent->CoverQuality = LegacyCoverQuality;
    CoverNodeComponent->CoverHeight = LegacyCoverHeight;
    CoverNodeComponent->CoverWidth = DrawScale3D.Y;
    LegacyCoverHeight = LegacyConverted;
    LegacyCoverQuality = LegacyConverted;
    CoverNodeComponent->refreshCoverMaterial();
}

void AARVSpecCoverNode::PostEditMove(bool bFinished)
{
    // X is held at 1 during the drag too; the other axes stay free until the move is finished.
    DrawScale3D.X = 1.0f;
    if (bFinished && CoverNodeComponent != nullptr)
    {
        // The snapped height goes back into Z, so the scale shows the chosen category and not the
        // dragged size.
        DrawScale3D.Z = CoverNodeComponent->setCoverHeightFromValue(DrawScale3D.Z);
        CoverNodeComponent->CoverWidth = DrawScale3D.Y;
        Rotation = FRotator{0, Rotation.Yaw, 0};
        CoverNodeComponent->SetTranslation(FVector());
        CoverNodeComponent->BeginDeferredUpdateTransform();
        CoverNodeComponent->PostEditChangeProperty();
    }
}

void AARVSpecCoverNode::PostEditChangeProperty(const FString& aPropertyName)
{
    const bool component = SameTextNoCase(aPropertyName, L"CoverNodeComponent");
    if (component)
        mirrorDrawScale();
}

void AARVSpecCoverNode::PostImport()
{
    Super::PostImport();
    // One field other than 4 is enough to convert; ConvertLegacy sets both to 4, so a second pass
    // skips it.
    if (LegacyCoverHeight != LegacyConverted || LegacyCoverQuality != LegacyConverted)
        ConvertLegacy();
    EnsureComponent();
    mirrorDrawScale();
}

void AARVSpecCoverNode::PostBeginPlay()
{
    Super::PostBeginPlay();
    EnsureComponent();
    if (CoverNodeComponent == nullptr)
        return;
    CoverNodeComponent->setCoverMesh();
    CoverNodeComponent->coverHeightValue();
}

void AARVSpecCoverNode::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, CoverNodeComponent);
}
