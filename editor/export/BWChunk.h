// BWChunk: one chunk of an exported space, a square of 100 x 100 server
// metres, written as its description file (identifier + ".chunk", an XML
// section: boundaries and portals, model entries of the level's mesh actors
// and BSP pieces, its cover set, transform, bounding box and the references
// to its data) and its data file (identifier + ".cdata", a binary section
// with "navmesh" and, when the level's terrain covers the chunk, "terrain").
//
// The exporter builds one per chunk level, saves it once and drops it. Every
// item of the chunk's level is written to this chunk, wherever it stands.
// Files are replaced whole (a temporary file renamed over the old one), so a
// failed or killed export leaves the previous files as they were. Values are
// written in the C locale. Main thread (it reads the level's actors).
#pragma once

#include "editor/export/ExportPieces.h"
#include "platform/engine/UnMath.h"

#include <cstdint>
#include <string>
#include <vector>

class AActor;
class BWResource;
class ULevel;
class XMLSection;

struct ChunkPortal
{
    std::string Chunk; // an identifier, "earth" or "heaven"
    FVector UAxis;
    std::vector<FVector> Points;
};

struct ChunkBoundary
{
    FVector Normal;
    float D = 0.0f;
    std::vector<ChunkPortal> Portals;
};

struct NavPoly
{
    float F0 = 0.0f;
    float F1 = 0.0f;
    float F2 = 0.0f;
    std::vector<FVector> Vertices;
    std::int32_t K = 0;
};

struct NavPolySet
{
    float Margin = 0.0f;
    std::vector<NavPoly> Polygons;
};

class BWChunk
{
public:
    // Metres a side, and the lowest and highest height of a chunk's box.
    static constexpr std::int32_t ChunkSize = 100;
    static constexpr std::int32_t MinHeight = -20000;
    static constexpr std::int32_t MaxHeight = 20000;
    // Edge flags: the chunk lies on that border of the space.
    static constexpr std::uint16_t EdgeMinX = 1;
    static constexpr std::uint16_t EdgeMaxX = 2;
    static constexpr std::uint16_t EdgeMinZ = 4;
    static constexpr std::uint16_t EdgeMaxZ = 8;

    // aLevel and aPieces are borrowed for the chunk's life. aSpaceName names
    // the folder "spaces/<name>" below aResources' root.
    BWChunk(const ULevel& aLevel, std::int32_t aX, std::int32_t aZ, std::uint16_t aEdgeFlags,
            const FExportPieces& aPieces, std::string aSpaceName, const BWResource& aResources);
    virtual ~BWChunk() = default;

    // "0003fffeo" for chunks of the sixteen-chunk groups around the origin,
    // "001xffex/sep/0014ffeco" (group folder, "sep", chunk) for the others.
    static std::string chunkIdentifier(std::int32_t aX, std::int32_t aZ);

    virtual void buildBoundary(std::int32_t aMinY, std::int32_t aMaxY, std::int32_t aSize, std::int32_t aX,
                               std::int32_t aZ, std::int32_t aSide);
    // The server-world position of the chunk's local origin.
    virtual FVector origin() const;

    // Writes the description and then the data file. False, with the
    // reason reported in the message box, when either was not saved.
    bool save();

    // The description's root, as save writes it.
    void writeDescription(XMLSection& aRoot) const;
    // The model matrix of an actor relative to the chunk.
    FMatrix actorTransform(const AActor& aActor) const;

    // The "navmesh" block of the first polygon of the first set.
    std::string navmeshBytes() const;
    // The terrain grid of the level's terrain pieces: false (nothing to
    // write) when they do not cover the chunk exactly as the layout needs.
    bool buildTerrain(std::vector<float>& aHeights, std::vector<std::uint8_t>& aHoles) const;
    // The "terrain" block of a grid of aWidth x aHeight cells; empty when
    // the sizes do not fit the grid or the arrays.
    static std::string terrainBytes(const std::vector<float>& aHeights, const std::vector<std::uint8_t>& aHoles,
                                    std::int32_t aWidth, std::int32_t aHeight);

    const std::string& identifier() const { return mIdentifier; }
    const ChunkBoundary& boundary(std::int32_t aSide) const { return mBoundaries[aSide]; }

private:
    void writeLevelModelPieces(XMLSection& aRoot) const;
    void writeMeshModels(XMLSection& aRoot) const;
    void writeCoverSet(XMLSection& aRoot) const;
    bool saveNavmeshAndTerrain() const;
    std::string spaceFolder() const;

    const ULevel& mLevel;
    ChunkBoundary mBoundaries[6];
    FVector mBoxMin;
    FVector mBoxMax;
    std::string mIdentifier;
    std::int32_t mX;
    std::int32_t mZ;
    std::uint16_t mEdgeFlags;
    std::vector<NavPolySet> mNavPolySet;
    const FExportPieces& mPieces;
    std::string mSpaceName;
    const BWResource& mResources;
};
