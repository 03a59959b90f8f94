// The minimap description a streamed level carries: its layers, each a
// picture of the level for heights from the layer's height up to the next
// layer's, so that the floors of a building can have their own pictures.
// Engine objects, saved with the levels; main thread only.
#pragma once

#include "platform/engine/UnObject.h"
#include "platform/engine/UnSceneCapture.h"
#include "platform/engine/UnWorldInfo.h"

#include <cstdint>
#include <vector>

class UTexture2D;

class UMinimapLayer : public UObject
{
    DECLARE_CLASS(UMinimapLayer, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    UTexture2D* Texture = nullptr;
    // The object path the picture is saved under ("Maps.ChunkedSample.X"),
    // written in the level's map file; empty while it has none.
    FString TexturePath;
    // Bit 0 (AutoGenerate): the picture is rendered by the editor's batch.
    // A new layer renders; a layer read from an older line without flags
    // keeps its picture.
    std::uint32_t LayerFlags = AutoGenerate;
    static constexpr std::uint32_t AutoGenerate = 0x1;
    // Engine units: the lowest height this layer stands for, and the bottom
    // of the slice the editor renders (its clip plane). The default lies at
    // the lowest KillZ any map uses.
    float Height = -65536.0f;
    // Engine units: the top of the rendered slice, where the camera sits.
    float CameraHeight = 65536.0f;
    // What the picture is cleared to where nothing is drawn.
    FColor BackColor{0, 0, 0, 255};

    bool IsAutoGenerate() const { return (LayerFlags & AutoGenerate) != 0; }

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

class UMinimapInfo : public UObject
{
    DECLARE_CLASS(UMinimapInfo, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    std::vector<UMinimapLayer*> Layers;
    // Bit 0: the layers are not sorted by height.
    std::uint32_t MinimapFlags = 0;
    static constexpr std::uint32_t LayersUnsorted = 0x1;

    // Marks the layers unsorted and sorts them at once, ascending by height.
    void SortLayers();
    // The layer for aHeight: layer 0 up to layer 1's height, the last one
    // above its own; -1 without layers. Sorts first when marked unsorted.
    std::int32_t GetLayerIndexForHeight(float aHeight);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// Sorts layers ascending by Height, stable; a missing layer goes last.
// Slices that do not overlap come out in the order of their camera heights.
void SortMinimapLayers(std::vector<UMinimapLayer*>& aLayers);

// The description a level's map file lists (its world info's
// MinimapLayers), its layers sorted, owned by the world info; the game and
// the editor both make it here. Null when the object cannot be made.
UMinimapInfo* MinimapInfoFromMap(AWorldInfo& aInfo);
// The lines a world info writes for aInfo's layers, in layer order.
std::vector<AWorldInfo::FMinimapLayerEntry> MinimapLayerEntries(const UMinimapInfo& aInfo);
// Installs the world info's export of its minimap description (once).
void InstallMinimapLayerExport();
