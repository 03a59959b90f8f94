// The two process-wide settings of the cooked-data library, given once by
// the start-up through LibCategoryRegistry::Initialize: the cache folder of
// every archive and the hub on which element access queues ready events.
// Main thread only.
#pragma once

#include <string>

namespace DRX
{
    class EventSignal;
}

namespace Detail
{
    struct CookedSettings
    {
        std::wstring mCacheFolder;
        DRX::EventSignal* mHub = nullptr; // not owned; lives until process exit

        static CookedSettings& Get();
    };
}
