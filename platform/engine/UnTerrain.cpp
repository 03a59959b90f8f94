#include "platform/engine/UnTerrain.h"

FTerrainMaterialKeyUpdate GUpdateTerrainMaterialKey = nullptr;

std::uint64_t FTerrainMaterialMask::Limited() const
{
    if (NumBits <= 0)
        return 0;
    if (NumBits >= 64)
        return BitMask;
    return BitMask & ((std::uint64_t{1} << NumBits) - 1);
}

FTerrainMaterialResource::FTerrainMaterialResource(ATerrain* aTerrain, const FTerrainMaterialMask& aMask)
    : mTerrain(aTerrain), mMask(aMask)
{
    UpdateKey();
}

void FTerrainMaterialResource::SetTerrain(ATerrain* aTerrain)
{
    mTerrain = aTerrain;
    UpdateKey();
}

void FTerrainMaterialResource::PostCheckLayers()
{
    UpdateKey();
}

void FTerrainMaterialResource::RefreshLayerData()
{
    if (mTerrain != nullptr)
        mLayers = mTerrain->Layers;
}

void FTerrainMaterialResource::UpdateKey()
{
    if (GUpdateTerrainMaterialKey != nullptr)
        GUpdateTerrainMaterialKey(*this);
}
