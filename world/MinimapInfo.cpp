/*
 * Turns a map's layer entries into minimap objects and back, and picks the layer for a height.
 * MinimapInfoFromMap builds the layers and sorts them by height, an order GetLayerIndexForHeight
 * depends on and restores itself when the unsorted flag is set. MinimapLayerEntries goes the other
 * way and serves the export hook on AWorldInfo.
 */
#include "world/MinimapInfo.h"

#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnTexture.h"

#include <algorithm>

void UMinimapLayer::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Texture);
}

void SortMinimapLayers(std::vector<UMinimapLayer*>& aLayers)
{
    // Heights compared as they are (a difference cut to an integer is no
    // strict weak order: 0.3 and 0.6 would be equal, 0.6 and 1.2 not); a
    // missing layer goes last.
    std::stable_sort(aLayers.begin(), aLayers.end(), [](const UMinimapLayer* aA, const UMinimapLayer* aB) {
        // Two missing layers count as equal, which the sort needs for a consistent order.
        if (aA == nullptr || aB == nullptr)
            return aA != nullptr && aB == nullptr;
        return aA->Height < aB->Height;
    });
}

void UMinimapInfo::SortLayers()
{
    MinimapFlags |= LayersUnsorted;
    SortMinimapLayers(Layers);
    MinimapFlags &= ~LayersUnsorted;
}

std::int32_t UMinimapInfo::GetLayerIndexForHeight(float aHeight)
{
    if (Layers.empty())
        return -1;
    // The scan below stops at the first layer that is too high, so a pending sort has to be done
    // before it.
    if ((MinimapFlags & LayersUnsorted) != 0)
    {
        SortMinimapLayers(Layers);
        MinimapFlags &= ~LayersUnsorted;
    }
    // The first layer stands for every height up to the next one's; a
    // missing layer is stepped over.
    std::int32_t found = -1;
    for (std::size_t i = 0; i < Layers.size(); ++i)
    {
        const UMinimapLayer* layer = Layers[i];
        if (layer == nullptr)
            continue;
        // With layers at 0, 300 and 600, height 450 gives index 1. Exactly 300 still gives 0,
        // since a layer starts strictly above its own height, and -50 gives 0 because the first
        // layer is taken unconditionally. Of layers with equal heights the last one wins.
        if (found >= 0 && !(aHeight > layer->Height))
            break;
        found = static_cast<std::int32_t>(i);
    }
    return found;
}

void UMinimapInfo::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UMinimapLayer* layer : Layers)
        AddReferencedObject(aObjects, layer);
}

namespace
{
    // A layer line without a picture yet.
    constexpr const wchar_t* NoTexture = L"None";

    bool ExportMinimap(const UObject& aMinimap, std::vector<AWorldInfo::FMinimapLayerEntry>& aEntries)
    {
        // Another class of minimap is refused and aEntries is left untouched.
        if (!aMinimap.IsA(UMinimapInfo::StaticClass()))
            return false;
        aEntries = MinimapLayerEntries(static_cast<const UMinimapInfo&>(aMinimap));
        return true;
    }
}

UMinimapInfo* MinimapInfoFromMap(AWorldInfo& aInfo)
{
    auto* minimap = ConstructObject<UMinimapInfo>(UMinimapInfo::StaticClass(), &aInfo);
    if (minimap == nullptr)
        return nullptr;
    for (const AWorldInfo::FMinimapLayerEntry& entry : aInfo.MinimapLayers)
    {
        auto* layer = ConstructObject<UMinimapLayer>(UMinimapLayer::StaticClass(), minimap);
        if (layer == nullptr)
            continue;
        // A picture that does not load leaves the layer to the missing tile.
        if (entry.TexturePath != NoTexture)
        {
            // The path is kept even if loading fails, so an export still writes it.
            layer->TexturePath = entry.TexturePath;
            layer->Texture = appLoadWorldTexture(entry.TexturePath);
        }
        layer->Height = entry.Height;
        // Entries without these fields keep the layer's own defaults for camera height and colour.
        if (entry.bEditorFields)
        {
            layer->CameraHeight = entry.CameraHeight;
            layer->BackColor = entry.BackColor;
            layer->LayerFlags = entry.Flags;
        }
        else
            layer->LayerFlags = 0;
        minimap->Layers.push_back(layer);
    }
    minimap->SortLayers();
    return minimap;
}

std::vector<AWorldInfo::FMinimapLayerEntry> MinimapLayerEntries(const UMinimapInfo& aInfo)
{
    std::vector<AWorldInfo::FMinimapLayerEntry> entries;
    for (const UMinimapLayer* layer : aInfo.Layers)
    {
        // Missing layers are left out, so an entry's index can differ from its layer's.
        if (layer == nullptr)
            continue;
        AWorldInfo::FMinimapLayerEntry& entry = entries.emplace_back();
        // An empty path is written as the same word that MinimapInfoFromMap reads as no picture.
        entry.TexturePath = layer->TexturePath.empty() ? FString(NoTexture) : layer->TexturePath;
        entry.Height = layer->Height;
        entry.bEditorFields = true;
        entry.CameraHeight = layer->CameraHeight;
        entry.BackColor = layer->BackColor;
        entry.Flags = layer->LayerFlags;
    }
    return entries;
}

void InstallMinimapLayerExport()
{
    AWorldInfo::GMinimapExport = &ExportMinimap;
}
