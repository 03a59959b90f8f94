// Cooked game data. Ingest: 100 text elements arriving from the server (proxy
// data through the hub, parsed, written to the category's archive and kept
// in memory), against libzip writing the same 100 entries into an archive
// directly in one session. The category commits the archive after every
// element (a crash never loses the previous archive), libzip once per batch.
// Lookup: getElement of a text the category holds in memory, against
// building it from its archive entry (read and parse), which is what every
// lookup cost before archived elements were kept.
#include "BenchSummary.h"

#include "common/DRXString.h"
#include "cooked/LibCategoryRegistry.h"
#include "events/ARVEventManager.h"

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
    namespace fs = std::filesystem;
    constexpr int ElementsPerBatch = 100;
    using TextCategory = CookedCategoryOf<CookedTextType>::Type;

    std::string record(int aKey)
    {
        return "<COOKED_TEXT MonikerID=\"" + std::to_string(aKey) +
               "\" MonikerName=\"BenchText\" Language=\"1\" Flags=\"0\" Text=\"A text of the game, number " +
               std::to_string(aKey) + ", as long as a tooltip line.\"/>";
    }

    fs::path freshCache(const char* aName)
    {
        const fs::path cache = fs::temp_directory_path() / (std::string("arv-bench-cooked-") + aName + "-" + std::to_string(::getpid()));
        fs::remove_all(cache);
        fs::create_directories(cache);
        LibCategoryRegistry::Initialize(DRX::widen(cache.string()), &ARVEventManager::GetInstance());
        return cache;
    }

    Event_Net_ProxyData* proxyData(int aKey, const std::string& aRecord)
    {
        auto* event = new Event_Net_ProxyData;
        event->mData = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
        for (const std::int32_t value : {std::int32_t{10}, static_cast<std::int32_t>(aKey)})
        {
            const auto bits = static_cast<std::uint32_t>(value);
            for (int i = 0; i < 4; ++i)
                event->mData->put(static_cast<char>((bits >> (8 * i)) & 0xFFu));
        }
        event->mData->write(aRecord.data(), static_cast<std::streamsize>(aRecord.size()));
        return event;
    }

    void Ingest_Category(benchmark::State& aState)
    {
        const fs::path cache = freshCache("ingest");
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        std::vector<std::string> records;
        for (int key = 0; key < ElementsPerBatch; ++key)
            records.push_back(record(key));
        for (auto _ : aState)
        {
            aState.PauseTiming();
            LibCategoryRegistry::GetInstance().clear();
            fs::remove(cache / "TextStrings.pak");
            LibCategoryRegistry::GetInstance().insert(std::make_unique<TextCategory>(std::wstring(L"TextStrings.pak")));
            auto* answer = new Event_NetIn_onVersionInfo;
            answer->setProperty("CategoryId", std::int32_t{10});
            answer->setProperty("RequiredUpdates", std::int32_t{0});
            answer->emit(hub, true);
            hub.BroadCastEvents();
            aState.ResumeTiming();
            for (int key = 0; key < ElementsPerBatch; ++key)
                hub.Emit(proxyData(key, records[static_cast<std::size_t>(key)]));
            hub.BroadCastEvents(); // stored
            hub.BroadCastEvents(); // announced
        }
        if (LibCategoryRegistry::findCategoryOf<CookedTextType>()->GetElementCount() != ElementsPerBatch)
            aState.SkipWithError("not every element was kept");
        aState.SetItemsProcessed(aState.iterations() * ElementsPerBatch);
        LibCategoryRegistry::GetInstance().clear();
        fs::remove_all(cache);
    }

    void Ingest_LibzipDirect(benchmark::State& aState)
    {
        const fs::path cache = freshCache("libzip");
        const std::string path = (cache / "TextStrings.pak").string();
        std::vector<std::string> records;
        for (int key = 0; key < ElementsPerBatch; ++key)
            records.push_back(record(key));
        for (auto _ : aState)
        {
            int error = 0;
            zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
            for (int key = 0; key < ElementsPerBatch && archive != nullptr; ++key)
            {
                const std::string& bytes = records[static_cast<std::size_t>(key)];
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
        aState.SetItemsProcessed(aState.iterations() * ElementsPerBatch);
        fs::remove_all(cache);
    }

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

BENCHMARK(Ingest_Category)->Unit(benchmark::kMillisecond);
BENCHMARK(Ingest_LibzipDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(GetElement_Memory);
BENCHMARK(GetElement_Archive)->Unit(benchmark::kMicrosecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("elements ingested: category / libzip direct", "Ingest_Category", "Ingest_LibzipDirect", "category",
                        "libzip");
        aReport.compare("getElement: from memory / from the archive", "GetElement_Memory", "GetElement_Archive", "memory",
                        "archive");
    });
}
