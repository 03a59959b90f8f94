// Arbitrary bytes as a cached-font file: nothing may crash, and what reads,
// written out and read again, must give the same record and the same text.
#include "ui/fonts/ARVCacheFontFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    std::string error;
    FCacheFontRecord record;
    if (appReadCacheFontText(text, record, error))
    {
        const std::string written = appWriteCacheFontText(record);
        FCacheFontRecord again;
        if (!appReadCacheFontText(written, again, error) || !(again == record) || appWriteCacheFontText(again) != written)
            std::abort();
    }
    return 0;
}
