#include "platform/server/MercuryClock.h"

#include "platform/os/OSTime.h"

namespace Mercury
{
    namespace
    {
        class SystemClock : public Clock
        {
        public:
            std::uint64_t timestamp() const override { return OS::PerformanceCounter(); }
            std::uint64_t stampsPerSecond() const override { return 1000000000u; }
        };
    }

    Clock& Clock::system()
    {
        static SystemClock clock;
        return clock;
    }
}
