// The layer dialog's model: one layer of one level, held by the level's
// package name and the layer's index and found again in the collection at
// each use (the collection's records move when it reloads, and a reload
// closes the dialog). It keeps the preview camera in step with the layer's
// heights and colour, clamps edited heights to the world's range, and makes
// a capture the layer's picture. Main thread only.
#pragma once

#include "editor/minimap/MinimapCamera.h"

#include <cstdint>
#include <string>
#include <vector>

class AActor;
class MinimapLevel;
class MinimapLevelCollection;
class UMinimapLayer;

class MinimapLayerEditor
{
public:
    // Heights past any world the editor makes (engine units).
    static constexpr float MaxHeight = 262144.0f;

    MinimapLayerEditor(const MinimapLevelCollection& aLevels, const FString& aPackageName, std::int32_t aLayerIndex);

    // The collection reloaded since the dialog opened: it is to close.
    bool isStale() const;
    // Null when stale or the level or layer is gone.
    const MinimapLevel* level() const;
    UMinimapLayer* layer() const;
    const FString& packageName() const { return mPackageName; }
    std::int32_t layerIndex() const { return mLayerIndex; }
    const FMinimapCamera& camera() const { return mCamera; }

    // A property of the layer changed in the grid (name compared without
    // case). True when a height was clamped, so the grid shows it again.
    bool propertyChanged(const FString& aName);
    // Sets the height property aName ("CameraHeight" or "ClipPlaneHeight")
    // to aActor's height, as if typed; false, nothing changed, without an
    // actor or for another property.
    bool useActorHeight(const FString& aName, const AActor* aActor);
    // The preview's pixels become the layer's picture; false when the layer
    // is gone or the capture is refused.
    bool capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels);
    // Closing sorts the level's layers.
    void close();

private:
    const MinimapLevelCollection& mLevels;
    FString mPackageName;
    std::int32_t mLayerIndex = -1;
    std::uint32_t mGeneration = 0;
    FMinimapCamera mCamera;
};

// aValue within -MaxHeight .. MaxHeight; true when it had to move.
bool ClampMinimapHeight(float& aValue);
