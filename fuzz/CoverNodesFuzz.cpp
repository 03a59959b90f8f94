// Reads the input as a cover-prefab element: the stream of prefabs and their
// 22-byte node records that the cover-node category stores. Nothing may
// crash; a stream that reads must read back the same after writing it again.
#include "world/CoverPrefabs.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    CoverPrefabSet set;
    std::string error;
    if (!decodeCoverPrefabs(std::string_view(reinterpret_cast<const char*>(aData), aSize), set, error))
    {
        if (!set.CoverNodePrefabs.empty() || error.empty())
            std::abort();
        return 0;
    }
    const std::string written = encodeCoverPrefabs(set);
    CoverPrefabSet again;
    if (!decodeCoverPrefabs(written, again, error) || encodeCoverPrefabs(again) != written)
        std::abort();
    return 0;
}
