// The chunk data file: its navigation and terrain blocks.
#include "editor/export/BWChunk.h"

#include "editor/export/ExportBinary.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnTerrain.h"
#include "platform/server/BWResource.h"
#include "platform/server/BinSection.h"

#include <algorithm>
#include <cstring>

namespace
{
    // One metre a cell over the 100-metre chunk, and the border ring of
    // samples around the vertices.
    constexpr std::int32_t Cells = 100;
    // A hundred cells have 101 vertices along a side, and the ring adds one sample at either end:
    // 103. Vertex 0 is therefore stored at index 1.
    constexpr std::int32_t Samples = Cells + 3;
    // Engine units a chunk side, and the furthest a terrain piece may start
    // inside its chunk (the last piece of five starts 80 vertices in).
    constexpr float ChunkEngineUnits = 10000.0f;
    constexpr float MaxPieceStart = 8000.0f;
    // Terrain pieces start on the 20-vertex grid the world's terrain is cut on.
    constexpr std::int32_t PieceGrid = 20;
    constexpr const char* TerrainTexture = "helpers/maps/aid_builder.dds";
    constexpr std::size_t TextureSlots = 4;
    constexpr std::size_t TextureSlotBytes = 128;
    constexpr std::size_t TextureTableOffset = 256;
}

// Packs the first polygon of the first set: four header values, then the polygon's own record,
// then its vertices. With nothing to pack the result is an empty string.
std::string BWChunk::navmeshBytes() const
{
    if (mNavPolySet.empty() || mNavPolySet.front().Polygons.empty())
        return {};
    const NavPolySet& set = mNavPolySet.front();
    const NavPoly& polygon = set.Polygons.front();
    std::string polygons;
    std::string vertices;
    polygons.reserve(64);
    vertices.reserve(64);
    ExportAppendF32(polygons, polygon.F1);
    ExportAppendF32(polygons, polygon.F2);
    ExportAppendI32(polygons, static_cast<std::int32_t>(polygon.Vertices.size()));
    for (const FVector& vertex : polygon.Vertices)
    {
        ExportAppendF32(vertices, vertex.X);
        ExportAppendF32(vertices, vertex.Y);
        // X and Y stay floats while Z is cut to a whole number: 12.75 is stored as 12.
        ExportAppendI32(vertices, static_cast<std::int32_t>(vertex.Z));
    }
    std::string block;
    ExportAppendI32(block, 0);
    ExportAppendF32(block, set.Margin);
    ExportAppendI32(block, 1);
    ExportAppendI32(block, static_cast<std::int32_t>(polygon.Vertices.size()));
    return block + polygons + vertices;
}

// Merges the level's terrain actors into one height grid. A first pass checks where the pieces sit
// and measures their extent; the arrays are sized and filled only after that. On false the caller
// leaves the terrain block out.
bool BWChunk::buildTerrain(std::vector<float>& aHeights, std::vector<std::uint8_t>& aHoles) const
{
    // The axes are crossed: chunk X runs along the engine's Y, and chunk Z along its X.
    const float ox = static_cast<float>(mX) * ChunkEngineUnits;
    const float oz = static_cast<float>(mZ) * ChunkEngineUnits;
    struct FPiece
    {
        const ATerrain* Terrain;
        std::int32_t RowOff;
        std::int32_t ColOff;
    };
    std::vector<FPiece> pieces;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    for (const AActor* actor : mLevel.GetActors())
    {
        if (actor == nullptr || !actor->IsA(ATerrain::StaticClass()))
            continue;
        const auto& terrain = static_cast<const ATerrain&>(*actor);
        const float dx = terrain.Location.X - oz;
        const float dy = terrain.Location.Y - ox;
        // One piece out of range rejects the whole terrain. Zero scales are refused here because
        // the next lines divide by them.
        if (dx > MaxPieceStart || dy > MaxPieceStart || dx < 0.0f || dy < 0.0f || terrain.DrawScale == 0.0f ||
            terrain.DrawScale3D.X == 0.0f || terrain.DrawScale3D.Y == 0.0f)
            return false;
        // Distance over scale gives an offset in vertices: 2000 units at a DrawScale3D.X of 100
        // and a DrawScale of 1 is row 20.
        const auto rowOff = static_cast<std::int32_t>(dx / terrain.DrawScale3D.X * (1.0f / terrain.DrawScale));
        const auto colOff = static_cast<std::int32_t>(dy / terrain.DrawScale3D.Y * (1.0f / terrain.DrawScale));
        if (rowOff % PieceGrid != 0 || colOff % PieceGrid != 0)
            return false;
        pieces.push_back({&terrain, rowOff, colOff});
        rows = std::max(rows, rowOff + terrain.NumVerticesX);
        columns = std::max(columns, colOff + terrain.NumVerticesY);
    }
    // The furthest vertex must land on the chunk's far edge: a last piece starting at 80 with 21
    // vertices gives 101. With no terrain actor both extents stay 0 and fail here too.
    if (rows != Cells + 1 || columns != Cells + 1)
        return false;

    aHeights.assign(static_cast<std::size_t>(Samples * Samples), 0.0f);
    aHoles.assign(static_cast<std::size_t>(Cells * Cells), 0);
    for (const FPiece& piece : pieces)
    {
        const ATerrain& terrain = *piece.Terrain;
        for (std::int32_t i = 0; i < terrain.NumVerticesX; ++i)
            for (std::int32_t j = 0; j < terrain.NumVerticesY; ++j)
            {
                // The added 1 leaves row 0 and column 0 to the border. Where pieces share an edge,
                // the later actor's samples overwrite the earlier one's.
                const std::int32_t row = piece.RowOff + i + 1;
                const std::int32_t column = piece.ColOff + j + 1;
                if (row >= Samples || column >= Samples)
                    return false;
                // Stored heights count from a middle of 32768. A stored 33024 becomes 256, times
                // 0.0078125 is 2, and a DrawScale3D.Z of 100 with the 0.01 keeps it at 2 before
                // Location.Z is added.
                const float raw = static_cast<float>(static_cast<std::int32_t>(terrain.GetHeight(i, j)) - 32768);
                aHeights[static_cast<std::size_t>(row * Samples + column)] =
                    terrain.DrawScale3D.Z * (raw * 0.0078125f) * 0.01f + terrain.Location.Z;
            }
        // The stand-in's terrain has no per-vertex visibility flags, so no
        // cell is a hole and the map stays 0.
    }
    for (std::int32_t column = 0; column < Samples; ++column)
    {
        aHeights[static_cast<std::size_t>(column)] = aHeights[static_cast<std::size_t>(Samples + column)];
        aHeights[static_cast<std::size_t>((Samples - 1) * Samples + column)] =
            aHeights[static_cast<std::size_t>((Samples - 2) * Samples + column)];
    }
    // Running over the two border rows as well fills the four corners, from values the row pass
    // has just copied there.
    for (std::int32_t row = 0; row < Samples; ++row)
    {
        float* line = &aHeights[static_cast<std::size_t>(row * Samples)];
        line[0] = line[1];
        line[Samples - 1] = line[Samples - 2];
    }
    return true;
}

// Lays out the block as header, texture names, heights and three more per-sample layers, with the
// hole map before the last. The grid must be square and both arrays must match it exactly, or the
// result is empty.
std::string BWChunk::terrainBytes(const std::vector<float>& aHeights, const std::vector<std::uint8_t>& aHoles,
                                  std::int32_t aWidth, std::int32_t aHeight)
{
    const auto samples = static_cast<std::size_t>(aWidth + 3) * static_cast<std::size_t>(aHeight + 3);
    if (aHeights.empty() || aWidth != aHeight || aWidth <= 0 || aHeights.size() != samples ||
        aHoles.size() != static_cast<std::size_t>(aWidth) * static_cast<std::size_t>(aHeight))
        return {};
    std::string block;
    // A sample takes 11 bytes over its four layers: 4, 4, 2 and 1. For 100 cells that makes 256 +
    // 512 + 116699 + 10000 = 127467 bytes.
    block.reserve(TextureTableOffset + TextureSlots * TextureSlotBytes + samples * 11 + aHoles.size());
    ExportAppendU32(block, 0x101);
    ExportAppendI32(block, aHeight + 3);
    ExportAppendI32(block, aWidth + 3);
    ExportAppendF32(block, static_cast<float>(ChunkSize) / static_cast<float>(aWidth));
    ExportAppendI32(block, static_cast<std::int32_t>(TextureSlots));
    ExportAppendI32(block, static_cast<std::int32_t>(TextureSlotBytes));
    ExportAppendI32(block, aHeight + 3);
    ExportAppendI32(block, aWidth + 3);
    // The eight values above take 32 bytes; zeros fill the rest so that the texture table starts
    // at its fixed offset.
    block.resize(TextureTableOffset, '\0');
    for (std::size_t slot = 0; slot < TextureSlots; ++slot)
    {
        std::string name = TerrainTexture;
        name.resize(TextureSlotBytes, '\0');
        block += name;
    }
    for (const float height : aHeights)
        ExportAppendF32(block, height);
    for (std::size_t i = 0; i < samples; ++i)
        ExportAppendU32(block, 0x008080FF);
    // The length is given because the second byte is zero: from the literal alone the string would
    // stop after one byte and the later layers would shift.
    for (std::size_t i = 0; i < samples; ++i)
        block += std::string("\xFF\x00", 2);
    for (const std::uint8_t hole : aHoles)
        block += static_cast<char>(hole);
    block.append(samples, '\0');
    return block;
}

bool BWChunk::saveNavmeshAndTerrain() const
{
    const std::string name = mIdentifier + ".cdata";
    const std::optional<std::filesystem::path> file = mResources.resolve(spaceFolder() + name);
    if (!file)
    {
        appMsgf("Couldn't save file: %s", name.c_str());
        return false;
    }
    // The file starts fresh: both blocks are written in one replacement, so
    // it holds the old export or the new one, never half of each.
    BinSection data;
    data.setBlock("navmesh", navmeshBytes());
    std::vector<float> heights;
    std::vector<std::uint8_t> holes;
    // A chunk without usable terrain is still saved, with no terrain block and no error.
    if (buildTerrain(heights, holes))
        data.setBlock("terrain", terrainBytes(heights, holes, Cells, Cells));
    std::string error;
    if (!data.save(file->string(), error))
    {
        appMsgf("Couldn't save file: %s (%s)", name.c_str(), error.c_str());
        return false;
    }
    return true;
}
