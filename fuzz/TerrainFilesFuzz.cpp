// Arbitrary bytes as a saved quad selection's layer list, as a PNG and as a
// bitmap. Nothing may crash; a list that reads holds at most the
// selection's four layers and reads back the same once written, and a
// decoded image holds exactly three samples a pixel within the side limit.
#include "editor/terrain/BmpReader.h"
#include "editor/terrain/QuadLayerList.h"
#include "platform/engine/UnPNG.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    [[noreturn]] void fault(const char* aWhat)
    {
        std::fprintf(stderr, "%s\n", aWhat);
        std::abort();
    }

    void CheckImage(bool bDecoded, const FImageRGB16& aImage)
    {
        if (!bDecoded)
            return;
        if (aImage.SizeX <= 0 || aImage.SizeY <= 0 || aImage.SizeX > MaxPNGSide || aImage.SizeY > MaxPNGSide)
            fault("a decoded image is outside the side limit");
        if (aImage.Samples.size() != static_cast<std::size_t>(aImage.SizeX) * static_cast<std::size_t>(aImage.SizeY) * 3)
            fault("a decoded image does not hold three samples a pixel");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    std::vector<FTerrainLayer> layers;
    std::string error;
    if (ParseQuadLayerList(text, "fuzz", layers, error))
    {
        if (layers.size() > MaxQuadLayers)
            fault("a layer list gave more than four layers");
        std::vector<FTerrainLayer> again;
        if (!ParseQuadLayerList(WriteQuadLayerList(layers), "again", again, error) || again.size() != layers.size())
            fault("a written layer list does not read back");
        for (std::size_t index = 0; index < layers.size(); ++index)
            if (again[index].AlphaMapIndex != layers[index].AlphaMapIndex || again[index].Priority != layers[index].Priority)
                fault("a written layer list reads back other values");
    }
    const std::vector<std::uint8_t> bytes(aData, aData + aSize);
    FImageRGB16 image;
    CheckImage(appDecodePNGRGB16(bytes, image, error), image);
    FImageRGB16 bitmap;
    CheckImage(appDecodeBMPRGB16(bytes, bitmap, error), bitmap);
    return 0;
}
