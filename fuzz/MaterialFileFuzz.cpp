// Arbitrary bytes as a material file: nothing may crash, and a material
// that reads, written out and read again, must give the same material and
// the same text.
#include "platform/engine/UnMaterialFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    FMaterialShading shading;
    std::string error;
    if (!appReadMaterialText(text, shading, error))
        return 0;
    const std::string written = appWriteMaterialText(shading);
    FMaterialShading again;
    if (!appReadMaterialText(written, again, error) || !(again == shading) || appWriteMaterialText(again) != written)
        std::abort();
    return 0;
}
