// Height and alpha reads and writes over linked terrains: an index past one
// terrain's edge continues in the neighbour on that side (neighbours share
// their edge vertices, so vertex -1 is the neighbour's NumVertices - 2), and
// a write to a shared vertex writes every terrain that holds it, except
// those whose EdgeFlags lock that edge. The stand-in keeps one alpha weight
// per vertex: a vertex's 4 x 4 alpha samples all read its weight and a write
// to any of them sets it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ATerrain;

struct FTerrainVertex
{
    ATerrain* Terrain = nullptr;
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// The terrain holding vertex (aX, aY) of aTerrain's grid (indices past its
// edges walk the neighbours), with the vertex's indices in it; Terrain is
// null when the walk meets a missing neighbour.
FTerrainVertex FindTerrainForVertex(ATerrain* aTerrain, std::int32_t aX, std::int32_t aY);

// False when the vertex lies on no terrain.
bool TerrainGetHeight(ATerrain* aTerrain, std::int32_t aX, std::int32_t aY, std::uint16_t& aHeight);
// aHeight is clamped to 0 ... 65535 (a paste below the floor stays at the
// floor instead of wrapping to the top). Writes the holder and the
// neighbours sharing the vertex, skips locked edges; false when no terrain
// was written. Each terrain written is added once to aWritten (when given),
// so that the caller ends its writes with one ATerrain::UpdatePatches each.
bool TerrainSetHeight(ATerrain* aTerrain, std::int32_t aX, std::int32_t aY, std::int64_t aHeight,
                      std::vector<ATerrain*>* aWritten = nullptr);

// Alpha samples (4 per vertex along each axis) of layer aLayer (an index of
// Layers); an index outside the terrain is clamped to it. 0 when the layer
// has no alpha map.
std::uint8_t TerrainGetAlpha(const ATerrain& aTerrain, std::int32_t aLayer, std::int32_t aSampleX, std::int32_t aSampleY);
// Writes inside the terrain only (and the neighbours' matching layer at
// shared vertices); a layer without an alpha map gets a zeroed one first.
void TerrainSetAlpha(ATerrain& aTerrain, std::int32_t aLayer, std::int32_t aSampleX, std::int32_t aSampleY,
                     std::uint8_t aValue);

// Makes aTerrain's border samples (heights, and the alpha of each layer the
// neighbour has by the same texture) equal to those of the neighbours that
// share them: the neighbour takes aTerrain's sample, or, where the
// neighbour's edge is locked, aTerrain takes the neighbour's (both locked:
// left as they are). Adds every terrain changed once to aChanged for the
// caller's UpdatePatches; the number of samples matched.
std::size_t MatchTerrainSeams(ATerrain& aTerrain, std::vector<ATerrain*>* aChanged = nullptr);

// Keeps only the alpha maps that layers use, in layer order, one map per
// layer (layers that shared a map get a copy each), each sized to the grid;
// an index past the maps becomes -1. True when anything changed.
bool CompactTerrainAlphaMaps(ATerrain& aTerrain);

// The alpha samples a vertex owns along each axis.
constexpr std::int32_t AlphaSamplesPerVertex = 4;
