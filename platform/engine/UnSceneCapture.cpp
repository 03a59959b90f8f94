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

void USceneCapture2DComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UTextureRenderTarget2D* target : TextureTargets)
        AddReferencedObject(aObjects, target);
}
