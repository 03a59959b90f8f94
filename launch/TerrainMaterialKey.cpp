/*
 * Condenses the terrain settings that distinguish one material from another into an MD5 text key.
 * The tessellation level, layer mask and per-layer setup are fed as fixed-width values in a fixed
 * order, so equal input gives equal keys. Changing the order, a width or the set of values changes
 * every key.
 */
#include "launch/TerrainMaterialKey.h"

#include "common/DRXMD5.h"
#include "platform/engine/UnTerrain.h"

#include <cstdint>
#include <cstring>
#include <sstream>

namespace
{
    // Values are fed little-endian whatever the machine, so that keys do not
    // depend on it.
    void Feed(DRX::MD5Context& aContext, std::uint64_t aValue, std::size_t aBytes)
    {
        // At most 8 bytes fit. The lowest byte goes first: 0x01020304 fed as 4 bytes becomes 04 03
        // 02 01.
        std::uint8_t bytes[8];
        for (std::size_t i = 0; i < aBytes; ++i)
            bytes[i] = static_cast<std::uint8_t>(aValue >> (8 * i));
        DRX::MD5Update(aContext, bytes, aBytes);
    }

    void Feed32(DRX::MD5Context& aContext, std::uint32_t aValue)
    {
        Feed(aContext, aValue, 4);
    }

    void Feed32(DRX::MD5Context& aContext, float aValue)
    {
        std::uint32_t bits = 0;
        // The float's exact bits are hashed, not a rounded value, so even 0.0 and -0.0 give
        // different keys.
        std::memcpy(&bits, &aValue, sizeof(bits));
        Feed(aContext, bits, 4);
    }
}

void TerrainMaterialKey::Update(FTerrainMaterialResource& aResource)
{
    const ATerrain* terrain = aResource.GetTerrain();
    // Without a terrain the resource keeps the key it had.
    if (terrain == nullptr)
        return;
    // Refreshed before mask and layers are read, so the key describes the current layer data.
    aResource.RefreshLayerData();

    const FTerrainMaterialMask& mask = aResource.GetMask();
    DRX::MD5Context context;
    DRX::MD5Init(context);
    Feed32(context, static_cast<std::uint32_t>(terrain->MaxTesselationLevel));
    Feed(context, mask.Limited(), 8);
    Feed32(context, static_cast<std::uint32_t>(mask.NumBits));
    const auto& layers = aResource.GetLayers();
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        // A masked-out layer feeds the same ten 32-bit values' worth of bytes as an active one.
        // Later layers therefore keep their place in the stream, 16 bytes plus 40 for each layer
        // before them, and edits to an unused layer leave the key unchanged.
        if (!mask.Get(i))
        {
            // Four zero parts of the identifier, six zero setup values.
            for (int part = 0; part < 10; ++part)
                Feed32(context, std::uint32_t{0});
            continue;
        }
        const FTerrainLayer& layer = layers[i];
        for (const std::uint32_t part : {layer.WeightMapId.A, layer.WeightMapId.B, layer.WeightMapId.C, layer.WeightMapId.D})
            Feed32(context, part);
        Feed32(context, layer.Setup.MappingScale);
        Feed32(context, layer.Setup.MappingRotation);
        Feed32(context, layer.Setup.MappingPanU);
        Feed32(context, layer.Setup.MappingPanV);
        Feed32(context, static_cast<std::uint32_t>(layer.Setup.MappingType));
        Feed32(context, layer.Setup.Flags);
    }
    DRX::MD5Digest digest;
    DRX::MD5Final(context, digest);
    std::ostringstream key;
    DRX::appendHexDigest(digest, key);
    aResource.SetMaterialKey(key.str());
}
