/*
 * Resolves grid vertices across linked terrains and keeps the samples they share in step. Reads
 * and writes of heights first walk the neighbour links to the terrain that holds the vertex, while
 * alpha access stays within the terrain it is given. Writes then fan out to the terrains that meet
 * at that vertex, passing over locked edges. Seam matching visits the border once and copies
 * single samples across, and compaction rebuilds the alpha map list. Heights and weights share one
 * row-by-row layout, so a buffer's size is compared with the vertex count before it is indexed.
 */
#include "editor/terrain/TerrainAccess.h"

#include "platform/engine/UnTerrain.h"

#include <algorithm>
#include <limits>

namespace
{
    // A walk crosses one terrain per step; a chunked world is far fewer
    // terrains across than this, so more steps mean links that loop.
    constexpr int MaxNeighborSteps = 256;

    struct FDirection
    {
        ETerrainNeighbor Neighbor;
        int DX;
        int DY;
    };
    // +X is east, +Y south (the terrain's own convention).
    constexpr FDirection Directions[] = {
        {TERRAINNEIGHBOR_North, 0, -1},     {TERRAINNEIGHBOR_NorthEast, 1, -1}, {TERRAINNEIGHBOR_East, 1, 0},
        {TERRAINNEIGHBOR_SouthEast, 1, 1},  {TERRAINNEIGHBOR_South, 0, 1},      {TERRAINNEIGHBOR_SouthWest, -1, 1},
        {TERRAINNEIGHBOR_West, -1, 0},      {TERRAINNEIGHBOR_NorthWest, -1, -1},
    };

    // Gives null both for a side without a neighbour and for the step (0, 0), which has no entry
    // in the table.
    ATerrain* NeighborToward(const ATerrain& aTerrain, int aDX, int aDY)
    {
        for (const FDirection& direction : Directions)
            if (direction.DX == aDX && direction.DY == aDY)
                return aTerrain.Neighbors[direction.Neighbor];
        return nullptr;
    }

    bool Inside(const ATerrain& aTerrain, std::int32_t aX, std::int32_t aY)
    {
        return aX >= 0 && aY >= 0 && aX < aTerrain.NumVerticesX && aY < aTerrain.NumVerticesY;
    }

    // A corner lies on two edges, so a lock on either one locks it. Inner vertices match none of
    // the four tests.
    bool Locked(const ATerrain& aTerrain, std::int32_t aX, std::int32_t aY)
    {
        return (aX == 0 && (aTerrain.EdgeFlags & TERRAINEDGE_West) != 0) ||
               (aX == aTerrain.NumVerticesX - 1 && (aTerrain.EdgeFlags & TERRAINEDGE_East) != 0) ||
               (aY == 0 && (aTerrain.EdgeFlags & TERRAINEDGE_North) != 0) ||
               (aY == aTerrain.NumVerticesY - 1 && (aTerrain.EdgeFlags & TERRAINEDGE_South) != 0);
    }

    // Calls aVisit (neighbour, x, y) for every neighbour that shares vertex
    // (aX, aY) of aTerrain, with the vertex's indices in it.
    template <class TVisit>
    void ForNeighborsSharing(ATerrain& aTerrain, std::int32_t aX, std::int32_t aY, TVisit&& aVisit)
    {
        // An inner vertex passes none of the directions, one on an edge passes a single side, and
        // a corner passes two sides and the diagonal between them, each only if linked.
        for (const FDirection& direction : Directions)
        {
            ATerrain* neighbor = aTerrain.Neighbors[direction.Neighbor];
            if (neighbor == nullptr)
                continue;
            // A diagonal must satisfy both axes, so it is reached from the corner alone and not
            // from the rest of the edge.
            if ((direction.DX < 0 && aX != 0) || (direction.DX > 0 && aX != aTerrain.NumVerticesX - 1) ||
                (direction.DY < 0 && aY != 0) || (direction.DY > 0 && aY != aTerrain.NumVerticesY - 1))
                continue;
            // Crossing west lands on the neighbour's last column and crossing east on its first;
            // an axis that isn't crossed keeps its index. With terrains 17 vertices wide, (0, 5)
            // is (16, 5) in the west neighbour.
            const std::int32_t x = direction.DX < 0 ? neighbor->NumVerticesX - 1 : direction.DX > 0 ? 0 : aX;
            const std::int32_t y = direction.DY < 0 ? neighbor->NumVerticesY - 1 : direction.DY > 0 ? 0 : aY;
            // The neighbour may have fewer vertices along the common edge, in which case the kept
            // index has no counterpart there.
            if (Inside(*neighbor, x, y))
                aVisit(*neighbor, x, y);
        }
    }

    // Calls aWrite (terrain, x, y) for the holder of a vertex and for every
    // neighbour that shares it, where their edges are not locked.
    template <class TWrite>
    bool ForSharedVertex(ATerrain& aTerrain, std::int32_t aX, std::int32_t aY, TWrite&& aWrite)
    {
        bool written = false;
        if (!Locked(aTerrain, aX, aY))
            written = aWrite(aTerrain, aX, aY);
        ForNeighborsSharing(aTerrain, aX, aY, [&written, &aWrite](ATerrain& aNeighbor, std::int32_t aNX, std::int32_t aNY) {
            // The write stands before the "or" on purpose: with the operands swapped, one earlier
            // success would short-circuit and leave the remaining neighbours unwritten.
            if (!Locked(aNeighbor, aNX, aNY))
                written = aWrite(aNeighbor, aNX, aNY) || written;
        });
        return written;
    }

    void Note(std::vector<ATerrain*>* aChanged, ATerrain& aTerrain)
    {
        if (aChanged != nullptr && std::find(aChanged->begin(), aChanged->end(), &aTerrain) == aChanged->end())
            aChanged->push_back(&aTerrain);
    }

    // Makes one shared sample equal on both sides: the neighbour takes
    // aMine, or, where its edge is locked, aTerrain takes the neighbour's.
    // True when either side changed.
    template <class TValue>
    bool MatchSample(ATerrain& aTerrain, std::int32_t aX, std::int32_t aY, TValue& aMine, ATerrain& aNeighbor,
                     std::int32_t aNX, std::int32_t aNY, TValue& aTheirs, std::vector<ATerrain*>* aChanged)
    {
        // Equal samples are settled before any lock is looked at, so they neither count as a
        // change nor add a terrain to the list.
        if (aMine == aTheirs)
            return false;
        if (!Locked(aNeighbor, aNX, aNY))
        {
            aTheirs = aMine;
            Note(aChanged, aNeighbor);
            return true;
        }
        if (Locked(aTerrain, aX, aY))
            return false;
        aMine = aTheirs;
        Note(aChanged, aTerrain);
        return true;
    }

    std::size_t VertexIndex(const ATerrain& aTerrain, std::int32_t aX, std::int32_t aY)
    {
        // Rows follow one another: in a grid 17 wide, vertex (3, 2) is at 2 * 17 + 3 = 37. The
        // caller has to make sure that the vertex is inside.
        return static_cast<std::size_t>(aY) * static_cast<std::size_t>(aTerrain.NumVerticesX) +
               static_cast<std::size_t>(aX);
    }

    std::size_t VertexCount(const ATerrain& aTerrain)
    {
        // Negative dimensions count as zero, as a direct cast to size_t would turn them into huge
        // sizes.
        return static_cast<std::size_t>(std::max(aTerrain.NumVerticesX, 0)) *
               static_cast<std::size_t>(std::max(aTerrain.NumVerticesY, 0));
    }

    // The layer's weights, sized to the grid; null without an alpha map.
    FAlphaMap* LayerAlpha(ATerrain& aTerrain, std::int32_t aLayer, bool aCreate)
    {
        // A layer index out of range gives null even when aCreate is set; only the map is created,
        // not the layer.
        if (aLayer < 0 || static_cast<std::size_t>(aLayer) >= aTerrain.Layers.size())
            return nullptr;
        FTerrainLayer& layer = aTerrain.Layers[static_cast<std::size_t>(aLayer)];
        if (layer.AlphaMapIndex < 0 || static_cast<std::size_t>(layer.AlphaMapIndex) >= aTerrain.AlphaMaps.size())
        {
            if (!aCreate)
                return nullptr;
            // The size before the push is the index the new map will get, so this line has to come
            // first.
            layer.AlphaMapIndex = static_cast<std::int32_t>(aTerrain.AlphaMaps.size());
            aTerrain.AlphaMaps.push_back({std::vector<std::uint8_t>(VertexCount(aTerrain), 0)});
        }
        // The reference is taken after the possible push_back, which can move the maps. For the
        // same reason a returned pointer holds only until AlphaMaps next grows.
        FAlphaMap& map = aTerrain.AlphaMaps[static_cast<std::size_t>(layer.AlphaMapIndex)];
        if (map.Data.size() != VertexCount(aTerrain))
            map.Data.resize(VertexCount(aTerrain), 0);
        return &map;
    }
}

FTerrainVertex FindTerrainForVertex(ATerrain* aTerrain, std::int32_t aX, std::int32_t aY)
{
    ATerrain* terrain = aTerrain;
    // Each pass either finds the vertex inside the current terrain or moves one link towards it,
    // rewriting the indices for the terrain it enters. A null start falls straight through to the
    // empty result.
    for (int step = 0; terrain != nullptr && step < MaxNeighborSteps; ++step)
    {
        if (Inside(*terrain, aX, aY))
            return {terrain, aX, aY};
        // Both axes are judged together, so an index past a corner takes the diagonal link instead
        // of two straight ones.
        const int dx = aX < 0 ? -1 : aX >= terrain->NumVerticesX ? 1 : 0;
        const int dy = aY < 0 ? -1 : aY >= terrain->NumVerticesY ? 1 : 0;
        // With grids 17 wide, x = 20 moves east and becomes 20 - 16 = 4, and x = -1 moves west and
        // becomes -1 + 16 = 15. Going west or north uses the size of the terrain entered, going
        // east or south that of the terrain left.
        ATerrain* next = NeighborToward(*terrain, dx, dy);
        if (next == nullptr)
            break;
        // Shared edge vertices: one step moves by NumVertices - 1.
        if (dx < 0)
            aX += next->NumVerticesX - 1;
        else if (dx > 0)
            aX -= terrain->NumVerticesX - 1;
        if (dy < 0)
            aY += next->NumVerticesY - 1;
        else if (dy > 0)
            aY -= terrain->NumVerticesY - 1;
        terrain = next;
    }
    return {};
}

bool TerrainGetHeight(ATerrain* aTerrain, std::int32_t aX, std::int32_t aY, std::uint16_t& aHeight)
{
    const FTerrainVertex vertex = FindTerrainForVertex(aTerrain, aX, aY);
    // Heights that don't fit the grid count as unreadable, and aHeight is then left untouched.
    if (vertex.Terrain == nullptr || vertex.Terrain->Heights.size() != VertexCount(*vertex.Terrain))
        return false;
    aHeight = vertex.Terrain->Heights[VertexIndex(*vertex.Terrain, vertex.X, vertex.Y)];
    return true;
}

bool TerrainSetHeight(ATerrain* aTerrain, std::int32_t aX, std::int32_t aY, std::int64_t aHeight,
                      std::vector<ATerrain*>* aWritten)
{
    const FTerrainVertex vertex = FindTerrainForVertex(aTerrain, aX, aY);
    if (vertex.Terrain == nullptr)
        return false;
    // The clamp runs in 64 bits before narrowing: 70000 becomes 65535, where a bare cast would
    // give 4464.
    const auto value = static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(aHeight, 0, std::numeric_limits<std::uint16_t>::max()));
    return ForSharedVertex(*vertex.Terrain, vertex.X, vertex.Y, [value, aWritten](ATerrain& aTarget, std::int32_t aTX, std::int32_t aTY) {
        // A terrain whose heights don't fit its grid refuses the write, but the others sharing the
        // vertex still get theirs.
        if (aTarget.Heights.size() != VertexCount(aTarget))
            return false;
        aTarget.Heights[VertexIndex(aTarget, aTX, aTY)] = value;
        if (aWritten != nullptr && std::find(aWritten->begin(), aWritten->end(), &aTarget) == aWritten->end())
            aWritten->push_back(&aTarget);
        return true;
    });
}

std::uint8_t TerrainGetAlpha(const ATerrain& aTerrain, std::int32_t aLayer, std::int32_t aSampleX, std::int32_t aSampleY)
{
    // Without this test an empty axis would give the clamps below an upper bound of -1 under a
    // lower bound of 0, which std::clamp doesn't allow.
    if (aTerrain.NumVerticesX <= 0 || aTerrain.NumVerticesY <= 0)
        return 0;
    if (aLayer < 0 || static_cast<std::size_t>(aLayer) >= aTerrain.Layers.size())
        return 0;
    const std::int32_t index = aTerrain.Layers[static_cast<std::size_t>(aLayer)].AlphaMapIndex;
    // The terrain is const here, so a map of the wrong size reads as 0 and isn't resized as
    // LayerAlpha would do.
    if (index < 0 || static_cast<std::size_t>(index) >= aTerrain.AlphaMaps.size() ||
        aTerrain.AlphaMaps[static_cast<std::size_t>(index)].Data.size() != VertexCount(aTerrain))
        return 0;
    const FAlphaMap* map = &aTerrain.AlphaMaps[static_cast<std::size_t>(index)];
    // Clamping comes first, then four samples fold into one vertex: at 17 vertices the range is 0
    // to 67, sample 7 reads vertex 1 and sample 90 reads vertex 16.
    const std::int32_t x = std::clamp(aSampleX, 0, aTerrain.NumVerticesX * AlphaSamplesPerVertex - 1) / AlphaSamplesPerVertex;
    const std::int32_t y = std::clamp(aSampleY, 0, aTerrain.NumVerticesY * AlphaSamplesPerVertex - 1) / AlphaSamplesPerVertex;
    return map->Data[VertexIndex(aTerrain, x, y)];
}

void TerrainSetAlpha(ATerrain& aTerrain, std::int32_t aLayer, std::int32_t aSampleX, std::int32_t aSampleY,
                     std::uint8_t aValue)
{
    // Negative samples must be refused before the division, which rounds towards zero: -3 / 4 is 0
    // and would paint the first vertex.
    if (aSampleX < 0 || aSampleY < 0)
        return;
    const std::int32_t x = aSampleX / AlphaSamplesPerVertex;
    const std::int32_t y = aSampleY / AlphaSamplesPerVertex;
    if (!Inside(aTerrain, x, y))
        return;
    ForSharedVertex(aTerrain, x, y, [aLayer, aValue](ATerrain& aTarget, std::int32_t aTX, std::int32_t aTY) {
        FAlphaMap* map = LayerAlpha(aTarget, aLayer, true);
        if (map == nullptr)
            return false;
        map->Data[VertexIndex(aTarget, aTX, aTY)] = aValue;
        return true;
    });
}

std::size_t MatchTerrainSeams(ATerrain& aTerrain, std::vector<ATerrain*>* aChanged)
{
    if (aTerrain.Heights.size() != VertexCount(aTerrain))
        return 0;
    std::size_t changed = 0;
    const std::int32_t lastX = aTerrain.NumVerticesX - 1;
    const std::int32_t lastY = aTerrain.NumVerticesY - 1;
    // Compares one border vertex with each terrain that shares it. Where a locked neighbour
    // changes this terrain's sample, the neighbours visited after it are compared with the new
    // value.
    const auto matchVertex = [&](std::int32_t aX, std::int32_t aY) {
        ForNeighborsSharing(aTerrain, aX, aY, [&](ATerrain& aNeighbor, std::int32_t aNX, std::int32_t aNY) {
            if (aNeighbor.Heights.size() == VertexCount(aNeighbor) &&
                MatchSample(aTerrain, aX, aY, aTerrain.Heights[VertexIndex(aTerrain, aX, aY)], aNeighbor, aNX, aNY,
                            aNeighbor.Heights[VertexIndex(aNeighbor, aNX, aNY)], aChanged))
                ++changed;
            // Alpha of the same layer (its texture) on both sides; a layer
            // without weights covers the terrain and has nothing to match.
            for (std::size_t layer = 0; layer < aTerrain.Layers.size(); ++layer)
            {
                // Passing false means no map is added here, but an existing one is brought to the
                // grid's size, which keeps the indexing below in range.
                FAlphaMap* mine = LayerAlpha(aTerrain, static_cast<std::int32_t>(layer), false);
                if (mine == nullptr)
                    continue;
                // Layers are paired by texture path, as the same texture can have a different
                // index in each terrain. The first match wins.
                const auto same = std::find_if(aNeighbor.Layers.begin(), aNeighbor.Layers.end(), [&](const FTerrainLayer& aOther) {
                    return aOther.TexturePath == aTerrain.Layers[layer].TexturePath;
                });
                FAlphaMap* theirs = same == aNeighbor.Layers.end()
                                        ? nullptr
                                        : LayerAlpha(aNeighbor, static_cast<std::int32_t>(same - aNeighbor.Layers.begin()), false);
                if (theirs != nullptr &&
                    MatchSample(aTerrain, aX, aY, mine->Data[VertexIndex(aTerrain, aX, aY)], aNeighbor, aNX, aNY,
                                theirs->Data[VertexIndex(aNeighbor, aNX, aNY)], aChanged))
                    ++changed;
            }
        });
    };
    // The first and last rows take the corners, so the columns below run from 1 to lastY - 1 and
    // no vertex is visited twice. A 4 by 3 grid gives 8 + 2 = 10 visits. The tests on lastY and
    // lastX keep a terrain one vertex deep or wide from matching its only line twice.
    for (std::int32_t x = 0; x <= lastX; ++x)
    {
        matchVertex(x, 0);
        if (lastY > 0)
            matchVertex(x, lastY);
    }
    for (std::int32_t y = 1; y < lastY; ++y)
    {
        matchVertex(0, y);
        if (lastX > 0)
            matchVertex(lastX, y);
    }
    return changed;
}

// Builds the new list beside the old one, which must stay whole until the loop ends because
// several layers may copy the same map. Layers with indices 2, -1, 2 over three maps end with 0,
// -1, 1 over two.
bool CompactTerrainAlphaMaps(ATerrain& aTerrain)
{
    std::vector<FAlphaMap> kept;
    bool changed = false;
    for (FTerrainLayer& layer : aTerrain.Layers)
    {
        if (layer.AlphaMapIndex < 0)
            continue;
        if (static_cast<std::size_t>(layer.AlphaMapIndex) >= aTerrain.AlphaMaps.size())
        {
            // An index past the maps names no weights: the layer covers the terrain.
            layer.AlphaMapIndex = -1;
            changed = true;
            continue;
        }
        // Each layer keeps a map of its own (a shared one would paint both).
        FAlphaMap map = aTerrain.AlphaMaps[static_cast<std::size_t>(layer.AlphaMapIndex)];
        if (map.Data.size() != VertexCount(aTerrain))
            map.Data.resize(VertexCount(aTerrain), 0);
        const auto index = static_cast<std::int32_t>(kept.size());
        // The old index is compared before the next line overwrites it.
        changed = changed || index != layer.AlphaMapIndex;
        layer.AlphaMapIndex = index;
        kept.push_back(std::move(map));
    }
    // Catches unused maps at the end of the list: layers 0 and 1 over three maps keep their
    // indices, yet one map is dropped.
    changed = changed || kept.size() != aTerrain.AlphaMaps.size();
    aTerrain.AlphaMaps = std::move(kept);
    return changed;
}
