// What the cooked-data benchmarks share: a text record as the server cooks
// it, a fresh cache folder with the registry on it, and proxy data of the
// text category (10) as the network delivers it.
#pragma once

#include "common/DRXString.h"
#include "cooked/LibCategoryRegistry.h"
#include "events/ARVEventManager.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace CookedBench
{
    namespace fs = std::filesystem;
    using TextCategory = CookedCategoryOf<CookedTextType>::Type;

    // The key goes into both the id and the text, so no two records are alike. The values are
    // inserted without XML escaping, which digits do not need.
    inline std::string record(int aKey)
    {
        return "<COOKED_TEXT MonikerID=\"" + std::to_string(aKey) +
               "\" MonikerName=\"BenchText\" Language=\"1\" Flags=\"0\" Text=\"A text of the game, number " +
               std::to_string(aKey) + ", as long as a tooltip line.\"/>";
    }

    // Anything left under the same name is removed first, so the registry starts on an empty
    // folder. The caller removes the folder when done.
    inline fs::path freshCache(const char* aName)
    {
        const fs::path cache =
            fs::temp_directory_path() / (std::string("arv-bench-cooked-") + aName + "-" + std::to_string(::getpid()));
        fs::remove_all(cache);
        fs::create_directories(cache);
        LibCategoryRegistry::Initialize(DRX::widen(cache.string()), &ARVEventManager::GetInstance());
        return cache;
    }

    // Returns a raw pointer that the caller passes on to the hub's Emit.
    inline Event_Net_ProxyData* proxyData(int aKey, const std::string& aRecord)
    {
        auto* event = new Event_Net_ProxyData;
        event->mData = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
        // Writes the category and then the key as four bytes each, lowest first: 10 becomes 0A 00
        // 00 00 and key 258 becomes 02 01 00 00. The unsigned copy keeps the shifts well defined
        // for a negative key. The record follows directly, with no length before it.
        for (const std::int32_t value : {std::int32_t{10}, static_cast<std::int32_t>(aKey)})
        {
            const auto bits = static_cast<std::uint32_t>(value);
            for (int i = 0; i < 4; ++i)
                event->mData->put(static_cast<char>((bits >> (8 * i)) & 0xFFu));
        }
        event->mData->write(aRecord.data(), static_cast<std::streamsize>(aRecord.size()));
        return event;
    }
}
