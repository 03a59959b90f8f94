// Reads the input as the proxy data of one cooked element from the server
// (int32 category, int32 key, then the record) and hands it to every
// category, all in step with the server, as the client does. Nothing may
// crash or leak.
#include "common/DRXString.h"
#include "cooked/LibCategoryRegistry.h"
#include "events/ARVEventManager.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{
    // One cache folder per fuzzing process, its categories made once and
    // told a version, so every element is stored and announced at once.
    void setUp()
    {
        const std::filesystem::path cache =
            std::filesystem::temp_directory_path() / ("arv-fuzz-cooked-element-" + std::to_string(::getpid()));
        std::filesystem::remove_all(cache);
        LibCategoryRegistry::Initialize(DRX::widen(cache.string()), &ARVEventManager::GetInstance());
        CreateCookedCategories({L"covernodes_local.pak"});
        for (std::int32_t category = 1; category <= 20; ++category)
        {
            auto* answer = new Event_NetIn_onVersionInfo;
            answer->setProperty("CategoryId", category);
            answer->setProperty("RequiredUpdates", std::int32_t{0});
            answer->setProperty("Version", std::int32_t{1});
            answer->emit(ARVEventManager::GetInstance(), true);
        }
        ARVEventManager::GetInstance().BroadCastEvents();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    auto* event = new Event_Net_ProxyData;
    event->mProxyDataId = 0;
    event->mData = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    event->mData->write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    ARVEventManager::GetInstance().Emit(event);
    ARVEventManager::GetInstance().BroadCastEvents();
    ARVEventManager::GetInstance().BroadCastEvents(); // the announcements
    return 0;
}
