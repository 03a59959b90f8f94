// Cooked game data, lookup: getElement of a text the category holds in
// memory, against building it from its archive entry (read and parse), which
// is what every lookup cost before archived elements were kept. The store is
// bench_cooked_store's.
#include "BenchSummary.h"
#include "CookedBenchSupport.h"

namespace
{
    using namespace CookedBench;
    constexpr int ElementsPerBatch = 100;

    // A category holding 100 texts in its archive.
    fs::path archivedTexts()
    {
        const fs::path cache = freshCache("lookup");
        LibCategoryRegistry::GetInstance().clear();
        auto category = std::make_unique<TextCategory>(std::wstring(L"TextStrings.pak"));
        for (int key = 0; key < ElementsPerBatch; ++key)
            category->WriteStreamToFile(Detail::ElementEntryName(key), record(key));
        LibCategoryRegistry::GetInstance().insert(std::move(category));
        return cache;
    }

    void GetElement_Memory(benchmark::State& aState)
    {
        const fs::path cache = archivedTexts();
        for (int key = 0; key < ElementsPerBatch; ++key)
            LibCategoryRegistry::getElement<CookedTextType>(key); // read once, kept
        int key = 0;
        for (auto _ : aState)
        {
            benchmark::DoNotOptimize(LibCategoryRegistry::getElement<CookedTextType>(key));
            key = (key + 1) % ElementsPerBatch;
        }
        aState.SetItemsProcessed(aState.iterations());
        LibCategoryRegistry::GetInstance().clear();
        fs::remove_all(cache);
    }

    void GetElement_Archive(benchmark::State& aState)
    {
        const fs::path cache = archivedTexts();
        TextCategory& category = *LibCategoryRegistry::findCategoryOf<CookedTextType>();
        int key = 0;
        for (auto _ : aState)
        {
            DRX::RefCountedObj<CookedTextType> element;
            benchmark::DoNotOptimize(category.LoadElement(key, element));
            key = (key + 1) % ElementsPerBatch;
        }
        aState.SetItemsProcessed(aState.iterations());
        LibCategoryRegistry::GetInstance().clear();
        fs::remove_all(cache);
    }
}

BENCHMARK(GetElement_Memory);
BENCHMARK(GetElement_Archive)->Unit(benchmark::kMicrosecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("getElement: from memory / from the archive", "GetElement_Memory", "GetElement_Archive", "memory",
                        "archive");
    });
}
