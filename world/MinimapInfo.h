// The minimap description a streamed level carries: its layers, each a
// picture of the level for heights from the layer's height up to the next
// layer's, so that the floors of a building can have their own pictures.
// Engine objects, saved with the levels; main thread only.
#pragma once

#include "platform/engine/UnObject.h"

#include <cstdint>
#include <vector>

class UTexture2D;

class UMinimapLayer : public UObject
{
    DECLARE_CLASS(UMinimapLayer, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    UTexture2D* Texture = nullptr;
    std::uint32_t LayerFlags = 0;
    // Engine units: the lowest height this layer stands for.
    float Height = 0.0f;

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

// Sorts layers ascending by height (compared by their difference truncated
// to an integer, so heights less than a unit apart keep their order).
void SortMinimapLayers(std::vector<UMinimapLayer*>& aLayers);
