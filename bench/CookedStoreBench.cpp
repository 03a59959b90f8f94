// The cooked store: 2,000 text elements arriving from the server in one
// exchange (the version answer announces them, then each comes as proxy data
// through the hub, is parsed, stored in the category's archive and kept in
// memory; the exchange commits the archive once) against libzip writing the
// same 2,000 entries into an archive in one session. Both report the time
// per element, in real time: the exchange deflates on worker threads, whose
// work a rate by the main thread's processor time would leave out.
#include "BenchSummary.h"
#include "CookedBenchSupport.h"

#include <zip.h>

#include <string>
#include <vector>

namespace
{
    using namespace CookedBench;
    constexpr int ElementsPerExchange = 2000;

    std::vector<std::string> records()
    {
        std::vector<std::string> texts;
        for (int key = 0; key < ElementsPerExchange; ++key)
            texts.push_back(record(key));
        return texts;
    }

    void Store_Exchange(benchmark::State& aState)
    {
        const fs::path cache = freshCache("store");
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        const std::vector<std::string> texts = records();
        for (auto _ : aState)
        {
            aState.PauseTiming();
            LibCategoryRegistry::GetInstance().clear();
            fs::remove(cache / "TextStrings.pak");
            LibCategoryRegistry::GetInstance().insert(std::make_unique<TextCategory>(std::wstring(L"TextStrings.pak")));
            aState.ResumeTiming();
            auto* answer = new Event_NetIn_onVersionInfo;
            answer->setProperty("CategoryId", std::int32_t{10});
            answer->setProperty("RequiredUpdates", std::int32_t{ElementsPerExchange});
            answer->emit(hub, true);
            hub.BroadCastEvents();
            for (int key = 0; key < ElementsPerExchange; ++key)
                hub.Emit(proxyData(key, texts[static_cast<std::size_t>(key)]));
            hub.BroadCastEvents(); // stored, committed once
            hub.BroadCastEvents(); // announced
        }
        if (LibCategoryRegistry::findCategoryOf<CookedTextType>()->GetElementCount() != ElementsPerExchange)
            aState.SkipWithError("not every element was kept");
        aState.SetItemsProcessed(aState.iterations() * ElementsPerExchange);
        LibCategoryRegistry::GetInstance().clear();
        fs::remove_all(cache);
    }

    void Store_LibzipSession(benchmark::State& aState)
    {
        const fs::path cache = freshCache("libzip");
        const std::string path = (cache / "TextStrings.pak").string();
        const std::vector<std::string> texts = records();
        for (auto _ : aState)
        {
            int error = 0;
            zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
            for (int key = 0; key < ElementsPerExchange && archive != nullptr; ++key)
            {
                const std::string& bytes = texts[static_cast<std::size_t>(key)];
                zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
                if (zip_file_add(archive, ("_" + std::to_string(key)).c_str(), source, ZIP_FL_OVERWRITE) < 0)
                    zip_source_free(source);
            }
            if (archive == nullptr || zip_close(archive) != 0)
            {
                aState.SkipWithError("libzip failed");
                break;
            }
        }
        aState.SetItemsProcessed(aState.iterations() * ElementsPerExchange);
        fs::remove_all(cache);
    }
}

BENCHMARK(Store_Exchange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Store_LibzipSession)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("2,000 elements stored in one exchange: category / libzip session", "Store_Exchange/real_time",
                        "Store_LibzipSession/real_time", "category", "libzip");
    });
}
