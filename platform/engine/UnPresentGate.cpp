#include "platform/engine/UnPresentGate.h"

bool FPresentGate::Decide(const FCanvasFrame& aFrame, bool aWorldUnchanged)
{
    const std::uint64_t textures = appTextureContentGeneration();
    if (!mInvalid && aWorldUnchanged && textures == mTextures && appSameCanvasFrame(aFrame, mShown))
        return false;
    mInvalid = false;
    mTextures = textures;
    // Assigned, not swapped: the vectors keep their capacity, so a frame
    // presented after frame allocates nothing once their sizes are seen.
    mShown.Target = aFrame.Target;
    mShown.Vertices.assign(aFrame.Vertices.begin(), aFrame.Vertices.end());
    mShown.Ranges.assign(aFrame.Ranges.begin(), aFrame.Ranges.end());
    mShown.Batches.assign(aFrame.Batches.begin(), aFrame.Batches.end());
    mShown.Sources.assign(aFrame.Sources.begin(), aFrame.Sources.end());
    return true;
}
