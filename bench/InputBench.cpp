// Start-up reading of the bindable actions: one group of n actions, each
// line of whose elements the checks may name. The time per action should
// stay flat as n grows (it grew with n while each line was counted from the
// start of the file).
// Run: build/bench/bench_input
#include "events/CommandEvents.h"
#include "events/EventSignal.h"
#include "events/EventTypeRegistry.h"
#include "input/BindableActionManager.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
    std::string WriteActions(std::int64_t aCount)
    {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("arv-bench-actions-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(aCount) + ".xml");
        std::ofstream file(path);
        file << "<?xml version=\"1.0\"?>\n<action:actionGroups xmlns:action=\"urn:x\">\n"
                "<actionGroup name=\"g\" text=\"G\">\n";
        for (std::int64_t i = 0; i < aCount; ++i)
            file << "<action event=\"Event_Action_Jump\" name=\"A" << i
                 << "\" text=\"t\" tooltip=\"t\" repeatable=\"false\">\n<defaultBind key=\"SPACE\"/></action>\n";
        file << "</actionGroup>\n</action:actionGroups>\n";
        return path.string();
    }

    void ReadBindableActions(benchmark::State& aState)
    {
        const std::string path = WriteActions(aState.range(0));
        DRX::EventSignal hub;
        EventTypeRegistry registry;
        registerCommandEventTypes(registry);
        for (auto _ : aState)
        {
            BindableActionManager manager(hub, registry);
            benchmark::DoNotOptimize(manager.loadActions(path));
        }
        aState.SetItemsProcessed(aState.iterations() * aState.range(0));
        std::filesystem::remove(path);
    }
    BENCHMARK(ReadBindableActions)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
