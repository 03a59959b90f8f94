// Scene captures: components that render the scene around their owner into
// render targets (portraits). A capture keeps the targets it renders into,
// its rate (0 captures once), the view relative to where it is attached and
// its orthographic scale. The world renderer draws each capture into the
// largest of its targets: every frame while it captures continuously, once
// after each projection update otherwise, meshes and terrain only. The
// stand-in takes the view location along the owner's axes (X its facing)
// from the point ViewLocation.Z above the owner's place, looking level back
// at that point.
// Main thread only.
#pragma once

#include "platform/engine/UnActorComponent.h"

#include <cstdint>
#include <vector>

class UTextureRenderTarget2D;

struct FColor
{
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    std::uint8_t A = 255;
};

class USceneCapture2DComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(USceneCapture2DComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    std::vector<UTextureRenderTarget2D*> TextureTargets;
    // Captures a second; below 0.0001 the capture runs once.
    float FrameRate = 0.0f;
    bool bCaptureContinuously = false;
    FColor ClearColor;
    // Relative to where the component is attached.
    FVector ViewLocation;
    FRotator ViewRotation;
    float OrthoScale = 1.0f;
    // Bumped by UpdateProjection (the projection was recomputed).
    std::uint32_t ProjectionRevision = 0;
    // The revision the renderer last drew (one-shot captures).
    std::uint32_t CapturedRevision = 0;
    // Degrees, horizontal.
    float FieldOfView = 40.0f;

    void AddTextureTarget(UTextureRenderTarget2D* aTarget);
    void RemoveTextureTarget(UTextureRenderTarget2D* aTarget);
    void UpdateProjection() { ++ProjectionRevision; }
    // The target it draws into (the largest); null without one.
    UTextureRenderTarget2D* GetDrawTarget() const;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// The capture attached to an actor (or its mesh) for portraits.
class USceneCaptureActorComponent : public USceneCapture2DComponent
{
    DECLARE_CLASS(USceneCaptureActorComponent, USceneCapture2DComponent, CLASS_Intrinsic | CLASS_Transient, Engine)
};
