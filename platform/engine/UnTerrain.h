// Terrain: a height field actor of the world, and the material resources
// compiled for a selection of its layers.
//
// The heights are a grid of NumVerticesX x NumVerticesY 16-bit samples
// (a 16-bit grey PNG, row 0 at the terrain's Y origin, column 0 at its X
// origin). Sample (x, y) stands at Location + (x * DrawScale3D.X,
// y * DrawScale3D.Y, (height - 32768) / 128 * DrawScale3D.Z): so 32768 is the
// actor's height and one unit of DrawScale3D.Z spans 512 engine units up and
// down. Each grid cell is two triangles split from (x, y) to (x+1, y+1).
// Layers give the textures drawn over it (the first layer tiles the whole
// terrain; the stand-in blends no weight maps).
//
// The game keys each material resource by its layer setup
// (GUpdateTerrainMaterialKey, installed at start-up), so that resources of
// identical setups share compiled shaders. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnCollision.h"

#include <cstdint>
#include <string>
#include <vector>

struct FGuid
{
    std::uint32_t A = 0;
    std::uint32_t B = 0;
    std::uint32_t C = 0;
    std::uint32_t D = 0;
};

// How a layer's material is laid over the terrain: six 4-byte values.
struct FTerrainLayerSetup
{
    float MappingScale = 1.0f;
    float MappingRotation = 0.0f;
    float MappingPanU = 0.0f;
    float MappingPanV = 0.0f;
    std::int32_t MappingType = 0;
    std::uint32_t Flags = 0;
};

class UTexture2D;

struct FTerrainLayer
{
    FGuid WeightMapId;  // identifies the layer's weight map
    FTerrainLayerSetup Setup;
    // The texture drawn, and its object path (what the map names).
    UTexture2D* Texture = nullptr;
    FString TexturePath;
    // Draw order: layers are drawn by ascending priority (SortLayers).
    std::int32_t Priority = 0;
    // The layer's weights in ATerrain::AlphaMaps; -1: none (the layer
    // covers all of the terrain).
    std::int32_t AlphaMapIndex = -1;
};

// One weight (0 ... 255) per height sample, in the grid's order.
struct FAlphaMap
{
    std::vector<std::uint8_t> Data;
};

// The eight terrains around one, by direction: +X is east, +Y south.
enum ETerrainNeighbor : std::uint8_t
{
    TERRAINNEIGHBOR_North,
    TERRAINNEIGHBOR_NorthEast,
    TERRAINNEIGHBOR_East,
    TERRAINNEIGHBOR_SouthEast,
    TERRAINNEIGHBOR_South,
    TERRAINNEIGHBOR_SouthWest,
    TERRAINNEIGHBOR_West,
    TERRAINNEIGHBOR_NorthWest,
    TERRAINNEIGHBOR_Count,
};

class ATerrain : public AActor
{
    DECLARE_CLASS(ATerrain, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    ATerrain() { bWorldGeometry = true; }

    // The grid's largest side, samples: the terrain is drawn as one mesh,
    // and 1025 x 1025 samples are about the vertices of the largest mesh
    // (FGLTFLimits::MaxVertices); a grid of 4097 a side took gigabytes.
    static constexpr std::int32_t MaxVerticesPerSide = 1025;

    // A cell's side in engine units (DrawScale3D.X and .Y times DrawScale)
    // and the height scale (DrawScale3D.Z times DrawScale, 512 units up and
    // down each): past these a grid of MaxVerticesPerSide leaves the range
    // where float positions keep a unit's precision, and a cell below one
    // unit draws nothing a player could stand on.
    static constexpr float MinCellSize = 1.0f;
    static constexpr float MaxCellSize = 4096.0f;
    static constexpr float MaxHeightScale = 4096.0f;

    std::int32_t MaxTesselationLevel = 4;
    std::vector<FTerrainLayer> Layers;

    std::int32_t NumVerticesX = 0;
    std::int32_t NumVerticesY = 0;
    // Row-major, NumVerticesX per row.
    std::vector<std::uint16_t> Heights;
    // Unique to each grid SetHeights made (0: none), so caches of the grid
    // notice a change.
    std::uint64_t HeightsRevision = 0;
    // The object path of the height PNG, what the map names.
    FString HeightmapPath;

    // Replaces the grid; false (grid unchanged) when the size is outside
    // 2 ... MaxVerticesPerSide or aHeights does not hold aSizeX * aSizeY.
    bool SetHeights(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint16_t> aHeights);
    std::uint16_t GetHeight(std::int32_t aX, std::int32_t aY) const;
    // The world position of sample (aX, aY).
    FVector GetVertexLocation(std::int32_t aX, std::int32_t aY) const;
    // The surface's world height under (aX, aY); false outside the terrain.
    bool GetHeightAt(float aX, float aY, float& aOutZ) const;
    // The nearest hit of the segment with the surface; false when none.
    bool LineCheck(const FVector& aStart, const FVector& aEnd, FCheckResult& aHit) const;
    // From the lowest and highest sample of the grid, found once per grid
    // (traces and every view's culling ask each frame).
    FBox GetBounds() const;

    // Whether the cell size and height scale lie within the limits above.
    bool HasSaneScale() const;

    // Editing (UnTerrainEdit.cpp). A patch is one cell of the grid, so
    // there are NumVerticesX - 1 by NumVerticesY - 1 of them. Height writes
    // go through SetHeights or SetHeight followed by UpdatePatches, so that
    // HeightsRevision tells every cache of the grid that it changed.
    std::int32_t NumPatchesX() const { return NumVerticesX > 1 ? NumVerticesX - 1 : 0; }
    std::int32_t NumPatchesY() const { return NumVerticesY > 1 ? NumVerticesY - 1 : 0; }
    // Writes one sample (nothing outside the grid); UpdatePatches follows.
    void SetHeight(std::int32_t aX, std::int32_t aY, std::uint16_t aHeight);
    // The patches aMinX ... aMaxX by aMinY ... aMaxY changed (clamped to the
    // grid): a new HeightsRevision.
    void UpdatePatches(std::int32_t aMinX, std::int32_t aMinY, std::int32_t aMaxX, std::int32_t aMaxY);
    // The heights differ from those last read from or written to the
    // heightmap file (MarkHeightsSaved), or have no file yet.
    bool HeightsEdited() const { return !Heights.empty() && (HeightmapPath.empty() || HeightsRevision != mSavedHeightsRevision); }
    void MarkHeightsSaved() { mSavedHeightsRevision = HeightsRevision; }

    // Orders the layers by ascending Priority, layers of one priority
    // keeping their order; each keeps its alpha map.
    void SortLayers();

    // Splits the terrain at patch column aPatch (aAlongX) or row: a new
    // terrain of the same level, class and layers takes the patches from
    // aPatch on (sharing the vertex line at the cut), this one keeps those
    // before it. Null (nothing changed) when aPatch is not inside the
    // terrain (1 ... patches - 1) or the new actor cannot be made.
    ATerrain* SplitAtPatch(std::int32_t aPatch, bool aAlongX);

    // The terrains that touch this one's borders or corners (positions
    // within NeighborTolerance), set by LinkNeighbors; null where none.
    static constexpr float NeighborTolerance = 1e-8f;
    ATerrain* Neighbors[TERRAINNEIGHBOR_Count] = {};
    // Links every terrain of aTerrains with those of the list around it.
    static void LinkNeighbors(const std::vector<ATerrain*>& aTerrains);
    // Takes this terrain out of its neighbours' links.
    void Destroyed() override;

    std::vector<FAlphaMap> AlphaMaps;

    // "Heightmap" (object path of a 16-bit PNG), "Layer" (object path of a
    // texture, once per layer), "LayerScale" (texture repeats per cell of
    // the last layer) and "LayerPriority" (its draw priority) besides the
    // actor's own; a DrawScale or DrawScale3D
    // that leaves the scale limits is refused.
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    // The grid's lowest and highest sample, kept by SetHeights.
    std::uint16_t mLowestHeight = 0;
    std::uint16_t mHighestHeight = 0;
    static std::uint64_t NextHeightsRevision();
    std::uint64_t mSavedHeightsRevision = 0;
};

// The layers a resource draws: bit i stands for layer i. Only the low
// NumBits bits count, and at most 64 layers can be selected.
struct FTerrainMaterialMask
{
    std::uint64_t BitMask = 0;
    std::int32_t NumBits = 0;

    // The mask limited to its bit count.
    std::uint64_t Limited() const;
    bool Get(std::size_t aLayer) const { return aLayer < 64 && ((Limited() >> aLayer) & 1) != 0; }
};

// Reads the 16-bit PNG of object path aPath into aTerrain's grid; false with aError.
bool appLoadTerrainHeights(const FString& aPath, ATerrain& aTerrain, std::string& aError);
// The fraction along aDelta from aStart where the segment meets triangle
// (aA, aB, aC), with the triangle's unit normal facing the start; negative
// when it misses. Shared by the terrain's and the static meshes' traces.
float appSegmentTriangle(const FVector& aStart, const FVector& aDelta, const FVector& aA, const FVector& aB,
                         const FVector& aC, FVector& aNormal);

class FTerrainMaterialResource;
using FTerrainMaterialKeyUpdate = void (*)(FTerrainMaterialResource& aResource);
extern FTerrainMaterialKeyUpdate GUpdateTerrainMaterialKey;

class FTerrainMaterialResource
{
public:
    // Updates the key; aTerrain may be null (no key yet).
    FTerrainMaterialResource(ATerrain* aTerrain, const FTerrainMaterialMask& aMask);

    ATerrain* GetTerrain() const { return mTerrain; }
    // Updates the key.
    void SetTerrain(ATerrain* aTerrain);
    // Called by the terrain after it has checked its layer list: updates the key.
    void PostCheckLayers();

    const FTerrainMaterialMask& GetMask() const { return mMask; }
    // Copies the terrain's layers (nothing without a terrain).
    void RefreshLayerData();
    const std::vector<FTerrainLayer>& GetLayers() const { return mLayers; }

    std::string GetMaterialKey() const { return mMaterialKey; }
    void SetMaterialKey(std::string aKey) { mMaterialKey = std::move(aKey); }

private:
    void UpdateKey();

    ATerrain* mTerrain;
    FTerrainMaterialMask mMask;
    std::vector<FTerrainLayer> mLayers;
    std::string mMaterialKey;
};
