#include "world/MinimapInfo.h"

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
