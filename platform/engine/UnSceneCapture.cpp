#include "platform/engine/UnSceneCapture.h"

#include "platform/engine/UnTexture.h"

#include <algorithm>

void USceneCapture2DComponent::AddTextureTarget(UTextureRenderTarget2D* aTarget)
{
    if (aTarget != nullptr && std::find(TextureTargets.begin(), TextureTargets.end(), aTarget) == TextureTargets.end())
        TextureTargets.push_back(aTarget);
}

void USceneCapture2DComponent::RemoveTextureTarget(UTextureRenderTarget2D* aTarget)
{
    TextureTargets.erase(std::remove(TextureTargets.begin(), TextureTargets.end(), aTarget), TextureTargets.end());
}

UTextureRenderTarget2D* USceneCapture2DComponent::GetDrawTarget() const
{
    UTextureRenderTarget2D* best = nullptr;
    for (UTextureRenderTarget2D* target : TextureTargets)
    {
        if (target != nullptr && (best == nullptr || target->GetSizeX() * target->GetSizeY() >
                                                         best->GetSizeX() * best->GetSizeY()))
            best = target;
    }
    return best;
}

void USceneCapture2DComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UTextureRenderTarget2D* target : TextureTargets)
        AddReferencedObject(aObjects, target);
}
