// A rendered minimap layer becomes the layer's picture: a texture owned by
// the layer, named "mm_<camera height>_<clip height>" (each cut toward
// zero), saved as a PNG in the persistent map's folder as
// "<level>_Layer<n>.png" and named in the level's layer line, so that the
// game finds it. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>
#include <string>
#include <vector>

class UMinimapLayer;
class UTexture2D;

// "mm_1000_-20" for a camera height of 1000.7 and a clip plane of -20.9.
FString MinimapTextureName(const UMinimapLayer& aLayer);

// Replaces aLayer's picture with aPixels (RGBA8, aSizeX x aSizeY, top row
// first). An auto-generated layer lets go of an older picture of another
// name (freeing its name when it lies in the layer's package); an older
// picture of the same name is replaced under that name. Null, the layer
// unchanged, when the pixels do not match the size.
UTexture2D* CaptureIntoLayer(UMinimapLayer& aLayer, std::int32_t aSizeX, std::int32_t aSizeY,
                             std::vector<std::uint8_t> aPixels);

// "Maps.ChunkedSample.ChunkedSample-00000000_Layer0": the object path of
// layer aIndex of the level aLevelPackage (its last element counts) in the
// folder of the persistent map aMapName ("Maps/ChunkedSample/ChunkedSample").
FString MinimapPicturePath(const FString& aMapName, const FString& aLevelPackage, std::int32_t aIndex);
// Writes aLayer's picture to the file of aObjectPath and names the path in
// the layer; false with aError when the layer has no picture, the path is
// refused or the file cannot be written.
bool SaveLayerPicture(UMinimapLayer& aLayer, const FString& aObjectPath, std::string& aError);
