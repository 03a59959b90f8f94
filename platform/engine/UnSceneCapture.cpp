/*
 * Keeps a capture's list of render targets and decides, frame by frame, whether it is drawn again
 * and into which target. The decision compares projection revisions and, for continuous captures,
 * adds up elapsed time. IsCaptureDue changes that state as it answers, so it is meant to be asked
 * once a frame.
 */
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

bool USceneCapture2DComponent::IsCaptureDue(float aDeltaSeconds)
{
    // The bCaptured test makes the first call due even though both revisions start at 0.
    const bool moved = CapturedRevision != ProjectionRevision || !bCaptured;
    CapturedRevision = ProjectionRevision;
    bCaptured = true;
    if (!bCaptureContinuously)
        return moved;
    SecondsSinceCapture += std::max(aDeltaSeconds, 0.0f);
    // An interval of 0 makes the time test below pass on every call.
    const float interval = FrameRate >= 0.0001f ? 1.0f / FrameRate : 0.0f;
    // At 10 captures a second and frames of 0.04 s, the third frame reaches 0.12 and is due,
    // leaving 0.02. A projection update is due at once, without waiting for the interval.
    if (!moved && SecondsSinceCapture < interval)
        return false;
    // The time past the interval counts towards the next capture, so frames
    // that do not divide it keep the rate on average; a long frame gives
    // one capture, not a burst.
    SecondsSinceCapture = std::min(std::max(SecondsSinceCapture - interval, 0.0f), interval);
    return true;
}

UTextureRenderTarget2D* USceneCapture2DComponent::GetDrawTarget() const
{
    UTextureRenderTarget2D* best = nullptr;
    for (UTextureRenderTarget2D* target : TextureTargets)
    {
        // Compares pixel counts strictly, so among equally large targets the one added first wins.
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
