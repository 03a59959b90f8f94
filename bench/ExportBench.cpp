// The world export of the chunked sample world: each iteration writes every
// chunk of Maps/ChunkedSample (description and data, terrain included) into
// a scratch server resource folder. "seconds/chunk" is the figure.
#include "editor/export/BWExporter.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnWorld.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace
{
    void ExportChunkedSample(benchmark::State& aState)
    {
        const std::filesystem::path res =
            std::filesystem::temp_directory_path() / ("arv-bench-export-" + std::to_string(::getpid()));
        std::filesystem::create_directories(res);
        FConfigCacheIni config;
        config.LoadText(GEngineIni, "[Editor.EditorEngine]\nBWResDirectory=" + res.string() + "\n");
        GConfig = &config;
        FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
        UUnrealEdEngine editor;
        GEngine = &editor;
        editor.Init();
        std::string error;
        if (!editor.LoadMap(L"Maps/ChunkedSample/ChunkedSample", error))
        {
            aState.SkipWithError(error.c_str());
            return;
        }
        BWExporter exporter(editor);
        if (!exporter.valid() || !exporter.computeChunkBounds())
        {
            aState.SkipWithError("the exporter could not start");
            return;
        }
        std::int64_t chunks = 0;
        for (auto _ : aState)
            for (ULevelStreaming* streaming : GWorld->StreamingLevels)
                if (exporter.writeChunk(*streaming))
                    ++chunks;
        aState.counters["seconds/chunk"] =
            benchmark::Counter(static_cast<double>(chunks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        editor.PreExit();
        GEngine = nullptr;
        GWorld = nullptr;
        GConfig = nullptr;
        std::filesystem::remove_all(res);
    }
}

// Wall time: each file is flushed to the disk before it replaces the old one.
BENCHMARK(ExportChunkedSample)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
