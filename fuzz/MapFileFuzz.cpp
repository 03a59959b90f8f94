// Arbitrary bytes as a map file: parsed, and when it parses, spawned into a
// level (assets it names resolve under an empty content folder, so they are
// placeholders). Nothing may crash; a parsed map written out again must
// parse to the same text.
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnWorld.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    static const bool ready = [] {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("arv-fuzz-map-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        FObjectPath::SetContentRoot(root);
        return true;
    }();
    static_cast<void>(ready);
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    FMapData data;
    std::string error;
    if (!ParseMapText(text, "fuzz.umap", data, error))
        return 0;
    const std::string written = WriteMapText(data);
    FMapData again;
    if (!ParseMapText(written, "fuzz.umap", again, error) || WriteMapText(again) != written)
    {
        std::fprintf(stderr, "a written map does not read back: %s\n", error.c_str());
        std::abort();
    }
    UWorld* world = ConstructObject<UWorld>();
    if (world != nullptr)
        SpawnMapActors(*world->GetPersistentLevel(), data, FVector(), "fuzz.umap", error);
    appResetAssets();
    UObject::StaticExit();
    return 0;
}
