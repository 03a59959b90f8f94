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
    std::stable_sort(aLayers.begin(), aLayers.end(), [](const UMinimapLayer* aA, const UMinimapLayer* aB) {
        return static_cast<std::int32_t>(aA->Height - aB->Height) < 0;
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
    const std::size_t count = Layers.size();
    if (count == 1)
        return 0;
    std::size_t i = 1;
    while (i < count && Layers[i] != nullptr && aHeight > Layers[i]->Height)
        ++i;
    return static_cast<std::int32_t>(i - 1);
}

void UMinimapInfo::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UMinimapLayer* layer : Layers)
        AddReferencedObject(aObjects, layer);
}
