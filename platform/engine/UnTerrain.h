// Terrain as far as its materials go: a terrain's layers, and the material
// resources compiled for a selection of them. The game keys each resource by
// its layer setup (GUpdateTerrainMaterialKey, installed at start-up), so that
// resources of identical setups share compiled shaders. Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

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

struct FTerrainLayer
{
    FGuid WeightMapId;  // identifies the layer's weight map
    FTerrainLayerSetup Setup;
};

class ATerrain : public UObject
{
    DECLARE_CLASS(ATerrain, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    std::int32_t MaxTesselationLevel = 4;
    std::vector<FTerrainLayer> Layers;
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
