// Arbitrary bytes as a map file: parsed, and when it parses, spawned into a
// level (assets it names resolve under an empty content folder, so they are
// placeholders), its level script made, its console events fired and a few
// frames of the script run. Nothing may crash; a parsed map written out
// again must parse to the same text.
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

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
    {
        world->AddToRoot();
        GWorld = world;
        ULevel* level = world->GetPersistentLevel();
        if (SpawnMapActors(*level, data, FVector(), "fuzz.umap", error) &&
            SpawnMapSequences(*level, data, "fuzz.umap", error) && GetGameSequence(level) != nullptr)
        {
            AActor* worldInfo = level->GetWorldInfo();
            for (USeqEvent_Console* event : GetGameSequence(level)->FindSeqObjects<USeqEvent_Console>())
                event->CheckActivate(worldInfo, worldInfo);
            for (int frame = 0; frame < 3; ++frame)
                TickLevelSequences(0.1f);
        }
        GWorld = nullptr;
    }
    appResetAssets();
    UObject::StaticExit();
    return 0;
}
