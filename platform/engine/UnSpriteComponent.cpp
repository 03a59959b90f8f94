/*
 * Turns a textured component into one white-tinted sprite for the world renderer, with
 * GetSpriteSize working out the size, and reports the texture to the collector.
 */
#include "platform/engine/UnSpriteComponent.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"

void USpriteComponent::GetSpriteSize(float& aWidth, float& aHeight) const
{
    // Zeroed first, so that a component without a sprite still gives the caller a defined size.
    aWidth = 0.0f;
    aHeight = 0.0f;
    if (Sprite == nullptr)
        return;
    float scale = Scale;
    // A 64-pixel side with Scale 0.5 and an owner's DrawScale of 2 becomes 64 units.
    if (Owner != nullptr)
        scale *= Owner->DrawScale;
    aWidth = static_cast<float>(Sprite->GetSizeX()) * scale;
    aHeight = static_cast<float>(Sprite->GetSizeY()) * scale;
}

void USpriteComponent::GetDynamicSprites(const FSceneView& aView, std::vector<FWorldSprite>& aSprites) const
{
    static_cast<void>(aView);
    if (Sprite == nullptr)
        return;
    float width = 0.0f;
    float height = 0.0f;
    GetSpriteSize(width, height);
    aSprites.push_back({GetLocalToWorld().GetOrigin(), width, height, Sprite->GetResource(),
                        FLinearColor{1.0f, 1.0f, 1.0f, 1.0f}});
}

void USpriteComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Sprite);
}
