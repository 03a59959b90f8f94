// Scene captures: components that render the scene around their owner into
// render targets (portraits). A capture keeps the targets it renders into,
// its rate (0 captures once), the view relative to where it is attached and
// its orthographic scale. The world renderer draws each capture into the
// largest of its targets: FrameRate times a second while it captures
// continuously (every frame when the frames come slower), once after each
// projection update otherwise; it draws the owner it frames and the world's
// fixed scenery (BuildCaptureDrawList). The
// stand-in takes the view's location and rotation in the owner's frame (X
// its facing), wherever the capture is attached.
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
    // In the owner's frame.
    FVector ViewLocation;
    FRotator ViewRotation;
    float OrthoScale = 1.0f;
    // Bumped by UpdateProjection (the projection was recomputed).
    std::uint32_t ProjectionRevision = 0;
    // The revision the renderer last drew.
    std::uint32_t CapturedRevision = 0;
    // Seconds since the renderer last drew a continuous capture; whether it
    // drew the capture at all.
    float SecondsSinceCapture = 0.0f;
    bool bCaptured = false;
    // Degrees, horizontal.
    float FieldOfView = 40.0f;

    void AddTextureTarget(UTextureRenderTarget2D* aTarget);
    void RemoveTextureTarget(UTextureRenderTarget2D* aTarget);
    void UpdateProjection() { ++ProjectionRevision; }
    // Whether the renderer draws the capture in the frame that comes
    // aDeltaSeconds after the one before (and, when it does, noted as drawn):
    // first, and after each projection update; while capturing continuously
    // also when 1 / FrameRate has passed since the last capture (every frame
    // at a rate below 0.0001).
    bool IsCaptureDue(float aDeltaSeconds);
    // The target it draws into (the largest); null without one.
    UTextureRenderTarget2D* GetDrawTarget() const;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// The capture attached to an actor (or its mesh) for portraits.
class USceneCaptureActorComponent : public USceneCapture2DComponent
{
    DECLARE_CLASS(USceneCaptureActorComponent, USceneCapture2DComponent, CLASS_Intrinsic | CLASS_Transient, Engine)
};
