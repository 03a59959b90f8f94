// Cutting a 100 x 100-quad terrain into 5 x 5 terrains of 20 x 20 quads.
#include "editor/terrain/TerrainSelActor.h"

#include "editor/terrain/TerrainAccess.h"

#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"

#include <algorithm>

namespace
{
    // The source's size and the tiles it is cut into.
    constexpr std::int32_t SourceVertices = 101;
    // TilesPerSide * TileQuads has to equal SourceVertices - 1, here 5 * 20 = 100 quads between
    // 101 vertices. Change one of the three and the others must follow, or the cut reads past the
    // source or leaves a strip out.
    constexpr std::int32_t TileQuads = 20;
    constexpr std::int32_t TilesPerSide = 5;
    // Names keep at least this many characters before the suffix letter.
    constexpr std::size_t MinNameKept = 16;
    // One letter per new terrain, from A on.
    constexpr wchar_t FirstSuffix = L'A';
}

// Spawns the tiles beside the source and copies scales, layers, heights and weights into them. The
// source itself is only read: removing it, recording undo and linking neighbours are left to
// ConvertTerrainsTo20x20. False means that nothing was spawned.
bool AARV_TerrainSelStaticMeshActor::ConvertTerrainTo20x20(ATerrain& aTerrain)
{
    ULevel* level = aTerrain.GetLevel();
    if (!IsConvertibleTo20x20(aTerrain) || level == nullptr)
        return false;
    FString runningName = aTerrain.GetName();
    wchar_t suffix = FirstSuffix;
    // Starts at -1 so that a terrain whose layers have no alpha map asks for -1 + 1 = 0 maps
    // below.
    std::int32_t highestAlphaMap = -1;
    for (const FTerrainLayer& layer : aTerrain.Layers)
        highestAlphaMap = std::max(highestAlphaMap, layer.AlphaMapIndex);
    // 21 * 21 = 441 vertices, as 20 quads need 21 vertices a side.
    const std::size_t vertices = static_cast<std::size_t>(TileQuads + 1) * (TileQuads + 1);
    // a walks the source's Y and c its X, both in quads: a = 20, c = 40 is the tile whose first
    // vertex is source vertex (40, 20).
    for (std::int32_t a = 0; a < TilesPerSide * TileQuads; a += TileQuads)
        for (std::int32_t c = 0; c < TilesPerSide * TileQuads; c += TileQuads)
        {
            // The offset is quads times the world size of a quad. With a DrawScale of 1 and a
            // DrawScale3D.X of 256, c = 20 moves the tile by 5120 units.
            const FVector location(aTerrain.Location.X + static_cast<float>(c) * aTerrain.DrawScale * aTerrain.DrawScale3D.X,
                                   aTerrain.Location.Y + static_cast<float>(a) * aTerrain.DrawScale * aTerrain.DrawScale3D.Y,
                                   aTerrain.Location.Z);
            auto* tile = static_cast<ATerrain*>(level->SpawnActor(aTerrain.GetClass(), NAME_None, location, FRotator()));
            if (tile == nullptr)
                continue;
            // The location above was computed with these scales, so the tile needs the same ones
            // to meet its neighbours.
            tile->DrawScale = aTerrain.DrawScale;
            tile->DrawScale3D = aTerrain.DrawScale3D;
            tile->MaxTesselationLevel = aTerrain.MaxTesselationLevel;
            tile->bHidden = aTerrain.bHidden;
            // Each name is built from the previous tile's. From 17 characters on, the last one is
            // replaced, so a 20-character name stays at 20. A shorter name loses nothing and gains
            // a letter per tile until it reaches 17.
            runningName = runningName.substr(0, std::max(runningName.size() > 0 ? runningName.size() - 1 : 0, MinNameKept)) + suffix;
            if (!tile->Rename(FName(runningName)))
                debugf("Warning", "The converted terrain %s could not be named %s", appToUTF8(tile->GetName()).c_str(),
                       appToUTF8(runningName).c_str());
            ++suffix;

            // Heights and the weights of each vertex, through the source's
            // neighbour-aware reads.
            std::vector<std::uint16_t> heights(vertices, 32768);
            // The copied layers keep their AlphaMapIndex values, so the tile's maps must sit at
            // the same indices as the source's. A map that no layer refers to stays zero.
            tile->Layers = aTerrain.Layers;
            tile->AlphaMaps.assign(static_cast<std::size_t>(highestAlphaMap + 1), FAlphaMap{std::vector<std::uint8_t>(vertices, 0)});
            // Both bounds are inclusive, so adjoining tiles share a line of vertices: x = 20 at c
            // = 0 and x = 0 at c = 20 both read source column 20, which keeps the seam closed.
            for (std::int32_t y = 0; y <= TileQuads; ++y)
                for (std::int32_t x = 0; x <= TileQuads; ++x)
                {
                    // Rows of 21: x = 3, y = 2 is index 2 * 21 + 3 = 45.
                    const std::size_t index = static_cast<std::size_t>(y) * (TileQuads + 1) + static_cast<std::size_t>(x);
                    TerrainGetHeight(&aTerrain, x + c, y + a, heights[index]);
                    for (std::size_t k = 0; k < aTerrain.Layers.size(); ++k)
                    {
                        const std::int32_t map = aTerrain.Layers[k].AlphaMapIndex;
                        // A negative index means the layer has no map; cast to size_t it would
                        // index far outside AlphaMaps.
                        if (map >= 0)
                            tile->AlphaMaps[static_cast<std::size_t>(map)].Data[index] = TerrainGetAlpha(
                                aTerrain, static_cast<std::int32_t>(k), AlphaSamplesPerVertex * (x + c), AlphaSamplesPerVertex * (y + a));
                    }
                }
            tile->SetHeights(TileQuads + 1, TileQuads + 1, std::move(heights));
        }
    return true;
}

// One name per line for each terrain with too many layers; an empty result means none is over the
// limit. Null entries are skipped.
FString TerrainsOverLayerLimit(const std::vector<ATerrain*>& aTerrains)
{
    FString names;
    for (const ATerrain* terrain : aTerrains)
        if (terrain != nullptr && terrain->Layers.size() > MaxConvertLayers)
            names += terrain->GetName() + L"\n";
    return names;
}

bool IsConvertibleTo20x20(const ATerrain& aTerrain)
{
    return aTerrain.NumVerticesX == SourceVertices && aTerrain.NumVerticesY == SourceVertices;
}

// The layer limit is checked for the whole list before anything is changed, so one terrain over it
// refuses the batch with its name in aRefusal. Terrains of another size are merely passed over and
// not counted in the result.
std::int32_t ConvertTerrainsTo20x20(AARV_TerrainSelStaticMeshActor& aActor, const std::vector<ATerrain*>& aTerrains,
                                    FString& aRefusal, UTransactor* aTrans,
                                    const std::function<void(std::size_t aDone, std::size_t aTotal)>& aProgress)
{
    aRefusal = TerrainsOverLayerLimit(aTerrains);
    if (!aRefusal.empty())
        return 0;
    std::int32_t converted = 0;
    std::size_t done = 0;
    for (ATerrain* terrain : aTerrains)
    {
        // Reported before the work on each entry, null or unsuitable ones included: three entries
        // give 0, 1 and 2 of 3, and the call after the loop gives 3 of 3.
        if (aProgress)
            aProgress(done++, aTerrains.size());
        if (terrain == nullptr)
            continue;
        aActor.ClearSelection();
        ULevel* level = terrain->GetLevel();
        // A copy, since the cut adds actors to the level and the new ones are found by comparing
        // against this list.
        const std::vector<AActor*> before = level != nullptr ? level->GetActors() : std::vector<AActor*>();
        if (!aActor.ConvertTerrainTo20x20(*terrain))
            continue;
        ++converted;
        if (aTrans != nullptr)
        {
            // The tiles are the level's actors the cut added.
            for (AActor* actor : level->GetActors())
                if (actor != nullptr && std::find(before.begin(), before.end(), actor) == before.end())
                    aTrans->RecordSpawn(*actor);
            // Recorded while the terrain still exists, so this has to come before DestroyActor.
            aTrans->RecordDestroy(*terrain);
        }
        // Cleared before the destruction so that the actor does not keep a pointer to a destroyed
        // terrain.
        if (aActor.SourceTerrain == terrain)
            aActor.SourceTerrain = nullptr;
        level->DestroyActor(terrain);
        // Gathered anew from the level after each cut, so the links cover the new tiles and the
        // other live terrains but not a source that is pending kill.
        std::vector<ATerrain*> linked;
        for (AActor* actor : level->GetActors())
            if (actor != nullptr && actor->IsA(ATerrain::StaticClass()) && !actor->IsPendingKill())
                linked.push_back(static_cast<ATerrain*>(actor));
        ATerrain::LinkNeighbors(linked);
    }
    if (aProgress)
        aProgress(done, aTerrains.size());
    return converted;
}
