// Reads the input as a category's archive file in the cache folder, as the
// client does at start-up: the store opens it, reads "MetaData", lists the
// entries and looks every element up. Nothing may crash, leak or read past
// the store's entry limit.
#include "common/DRXString.h"
#include "cooked/LibCategoryRegistry.h"
#include "events/ARVEventManager.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    static const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("arv-fuzz-cooked-archive-" + std::to_string(::getpid()));
    static const bool ready = [] {
        std::filesystem::create_directories(cache);
        LibCategoryRegistry::Initialize(DRX::widen(cache.string()), &ARVEventManager::GetInstance());
        return true;
    }();
    (void)ready;
    {
        std::ofstream archive(cache / "CookedDataItems.pak", std::ios::binary | std::ios::trunc);
        archive.write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    }
    using Items = CookedCategoryOf<DBInvItem>::Type;
    Items items{std::wstring(L"CookedDataItems.pak")};
    std::vector<std::int32_t> keys;
    items.GetElementKeys(keys);
    for (const std::int32_t key : keys)
        items.GetElement(key);
    std::vector<std::wstring> names;
    items.GetElementNames(names);
    return 0;
}
