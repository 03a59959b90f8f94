// Arbitrary bytes as a material file and as a material-instance file:
// nothing may crash, and what reads, written out and read again, must give
// the same material (or instance) and the same text.
#include "platform/engine/UnMaterialFile.h"
#include "platform/engine/UnMaterialInstanceFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    std::string error;
    FMaterialShading shading;
    if (appReadMaterialText(text, shading, error))
    {
        const std::string written = appWriteMaterialText(shading);
        FMaterialShading again;
        if (!appReadMaterialText(written, again, error) || !(again == shading) || appWriteMaterialText(again) != written)
            std::abort();
    }
    FMaterialInstanceRecord record;
    if (appReadMaterialInstanceText(text, record, error))
    {
        const std::string written = appWriteMaterialInstanceText(record);
        FMaterialInstanceRecord again;
        if (!appReadMaterialInstanceText(written, again, error) || !(again == record) ||
            appWriteMaterialInstanceText(again) != written || !appIsMaterialInstanceText(written))
            std::abort();
    }
    return 0;
}
