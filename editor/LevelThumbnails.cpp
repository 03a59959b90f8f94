/*
 * Writes one bitmap beside the map file of each loaded level that the package cache can find.
 * BuildThumbnails has the minimap layers saved, then calls WriteLevelThumbnail per level, which
 * takes the highest layer's picture or else falls back to TerrainHeightImage. The error text
 * carries three outcomes through these calls: true is written, false with a text is a failure
 * worth a warning, false with an empty text means there was nothing to draw.
 */
#include "editor/LevelThumbnails.h"

#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnBMP.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/MinimapInfo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // Terrains pending kill or less than two vertices wide are left out, so neither their bounds
    // nor their cells affect the image.
    std::vector<const ATerrain*> TerrainsOf(const ULevel& aLevel)
    {
        std::vector<const ATerrain*> terrains;
        for (const AActor* actor : aLevel.GetActors())
            if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(ATerrain::StaticClass()) &&
                static_cast<const ATerrain*>(actor)->NumVerticesX > 1)
                terrains.push_back(static_cast<const ATerrain*>(actor));
        return terrains;
    }

    // The picture of the highest minimap layer of aLevel; null when none.
    const UTexture2D* HighestLayerTexture(const ULevel& aLevel)
    {
        const AWorldInfo* info = aLevel.GetWorldInfo();
        if (info == nullptr)
            return nullptr;
        // A UMinimapInfo takes precedence over the world info's own layer list. Its last layer is
        // taken as the highest without comparing heights, and when it has no layers the result is
        // null: the other list is not tried.
        if (info->Minimap != nullptr && info->Minimap->IsA(UMinimapInfo::StaticClass()))
        {
            const auto* minimap = static_cast<const UMinimapInfo*>(info->Minimap);
            return !minimap->Layers.empty() && minimap->Layers.back() != nullptr ? minimap->Layers.back()->Texture : nullptr;
        }
        if (info->MinimapLayers.empty())
            return nullptr;
        // This list may stand in any order, so the heights are compared; of equal heights the
        // first wins.
        const auto highest = std::max_element(info->MinimapLayers.begin(), info->MinimapLayers.end(),
                                              [](const auto& aLeft, const auto& aRight) { return aLeft.Height < aRight.Height; });
        return appLoadWorldTexture(highest->TexturePath);
    }
}

// Works in two passes: the first finds the common rectangle and the smallest cell, the second puts
// each vertex at its rounded pixel. aError is set only for the size limit and is not cleared here,
// so the caller passes it in empty.
bool TerrainHeightImage(const ULevel& aLevel, FImageGray16& aImage, std::string& aError)
{
    const std::vector<const ATerrain*> terrains = TerrainsOf(aLevel);
    if (terrains.empty())
        return false;
    FBox box;
    float cell = 0.0f;
    for (const ATerrain* terrain : terrains)
    {
        const FBox bounds = terrain->GetBounds();
        box += bounds;
        // Both axes of each terrain compete for the smallest cell. Zero and negative sides are
        // ignored, and 0 stands for none found yet.
        for (float side : {terrain->DrawScale3D.X * terrain->DrawScale, terrain->DrawScale3D.Y * terrain->DrawScale})
            if (side > 0.0f && (cell == 0.0f || side < cell))
                cell = side;
    }
    if (cell <= 0.0f)
        return false;
    // Rounded to the nearest cell, plus one because vertices outnumber cells: a span of 1024 with
    // cells of 256 gives 4 + 1 = 5 pixels.
    const double sizeX = std::floor((box.Max.X - box.Min.X) / cell + 0.5) + 1.0;
    const double sizeY = std::floor((box.Max.Y - box.Min.Y) / cell + 0.5) + 1.0;
    // Checked while the sizes are still doubles, so a huge span is refused before it is narrowed
    // to 32 bits or memory is taken for it.
    if (sizeX > MaxBMPSide || sizeY > MaxBMPSide)
    {
        aError = "the level's terrains span " + std::to_string(static_cast<long long>(sizeX)) + " x " +
                 std::to_string(static_cast<long long>(sizeY)) + " vertices, more than a bitmap of " +
                 std::to_string(MaxBMPSide) + " a side holds";
        return false;
    }
    aImage.SizeX = static_cast<std::int32_t>(sizeX);
    aImage.SizeY = static_cast<std::int32_t>(sizeY);
    aImage.Samples.assign(static_cast<std::size_t>(aImage.SizeX) * static_cast<std::size_t>(aImage.SizeY), 0);
    for (const ATerrain* terrain : terrains)
        for (std::int32_t y = 0; y < terrain->NumVerticesY; ++y)
            for (std::int32_t x = 0; x < terrain->NumVerticesX; ++x)
            {
                // Where terrains share a pixel, the later one in the list overwrites the earlier.
                // A terrain with cells twice the smallest fills every second pixel and leaves the
                // ones between at 0.
                const FVector place = terrain->GetVertexLocation(x, y);
                const auto px = static_cast<std::int64_t>(std::floor((place.X - box.Min.X) / cell + 0.5f));
                const auto py = static_cast<std::int64_t>(std::floor((place.Y - box.Min.Y) / cell + 0.5f));
                if (px < 0 || py < 0 || px >= aImage.SizeX || py >= aImage.SizeY)
                    continue;
                aImage.Samples[static_cast<std::size_t>(py) * static_cast<std::size_t>(aImage.SizeX) +
                               static_cast<std::size_t>(px)] = terrain->GetHeight(x, y);
            }
    return true;
}

bool WriteLevelThumbnail(const ULevel& aLevel, const std::filesystem::path& aFile, std::string& aError)
{
    aError.clear();
    // A layer whose texture is missing or holds no pixels does not end the attempt; the terrains
    // are tried next.
    if (const UTexture2D* texture = HighestLayerTexture(aLevel); texture != nullptr && !texture->GetPixels().empty())
    {
        FImageRGBA8 image;
        image.SizeX = texture->GetSizeX();
        image.SizeY = texture->GetSizeY();
        image.Pixels = texture->GetPixels();
        return appSaveBMPColorFile(aFile.string(), image, aError);
    }
    FImageGray16 heights;
    if (!TerrainHeightImage(aLevel, heights, aError))
        return false;
    return appSaveBMPGray16File(aFile.string(), heights, aError);
}

std::size_t BuildThumbnails(UUnrealEdEngine& aEditor)
{
    if (GWorld == nullptr)
        return 0;
    // This is a copy, taken before the event is sent, so the loop does not depend on the world's
    // own list staying unchanged.
    const std::vector<ULevel*> levels = GWorld->GetLevels();
    const Event_Editor_SaveMinimapLayers save;
    // Sent at once rather than queued, because the loop below reads the layers in this same call.
    ARVEventManager::GetInstance().EmitImmediate(&save);
    std::size_t written = 0;
    for (const ULevel* level : levels)
    {
        std::filesystem::path mapFile;
        if (level == nullptr || level->Package == nullptr ||
            !aEditor.PackageCache.FindPackageFile(level->Package->MapName, mapFile))
            continue;
        const std::filesystem::path file = mapFile.parent_path() / (mapFile.stem().string() + "_th.bmp");
        std::string error;
        if (WriteLevelThumbnail(*level, file, error))
        {
            ++written;
            debugf("Editor", "Thumbnail %s written", file.string().c_str());
        }
        else if (!error.empty())
            debugf("Warning", "Thumbnail %s not written: %s", file.string().c_str(), error.c_str());
    }
    // Sent even when nothing was written.
    GCallbackEvent->Send(CALLBACK_MapChange);
    return written;
}
