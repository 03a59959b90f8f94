// USpriteComponent: a texture drawn in the world as a camera-facing sprite
// at the component's place, as large as the texture's pixels times the
// component's scale. The texture belongs to whoever made it; the component
// keeps it alive for the collector while it shows it. Main thread only.
#pragma once

#include "platform/engine/UnActorComponent.h"

class UTexture;

class USpriteComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(USpriteComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Null: nothing is drawn.
    UTexture* Sprite = nullptr;

    void SetSprite(UTexture* aSprite) { Sprite = aSprite; }
    // The sprite's size in world units: its pixels times the component's and
    // the owner's scale.
    void GetSpriteSize(float& aWidth, float& aHeight) const;

    void GetDynamicSprites(const FSceneView& aView, std::vector<FWorldSprite>& aSprites) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
