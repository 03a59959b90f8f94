// The time source of the transport: time stamps in ticks, as the platform's
// CPU time-stamp counter gave them. Every time the transport reads (timers,
// round-trip times, inactivity, resends) comes from one Clock, so tests can
// drive it by hand instead of sleeping.
//
// Implementations are read from the game thread and the network thread at
// once and must be thread-safe.
#pragma once

#include <atomic>
#include <cstdint>

namespace Mercury
{
    class Clock
    {
    public:
        virtual ~Clock() = default;
        // Monotonic ticks since an arbitrary start.
        virtual std::uint64_t timestamp() const = 0;
        virtual std::uint64_t stampsPerSecond() const = 0;

        std::uint64_t stampsFromSeconds(double aSeconds) const
        {
            return aSeconds <= 0.0 ? 0 : static_cast<std::uint64_t>(aSeconds * static_cast<double>(stampsPerSecond()));
        }
        std::uint64_t stampsFromMicroseconds(std::int64_t aMicros) const
        {
            return aMicros <= 0 ? 0 : static_cast<std::uint64_t>(aMicros) * stampsPerSecond() / 1000000u;
        }
        double secondsFromStamps(std::uint64_t aStamps) const
        {
            return static_cast<double>(aStamps) / static_cast<double>(stampsPerSecond());
        }

        // The monotonic system clock in nanoseconds; lives until process exit.
        static Clock& system();
    };

    // A clock that moves only when told to: for deterministic tests.
    class ManualClock : public Clock
    {
    public:
        // One tick is one microsecond.
        std::uint64_t timestamp() const override { return mNow.load(std::memory_order_acquire); }
        std::uint64_t stampsPerSecond() const override { return 1000000u; }

        void advanceSeconds(double aSeconds) { mNow.fetch_add(stampsFromSeconds(aSeconds), std::memory_order_acq_rel); }
        void advanceMicroseconds(std::uint64_t aMicros) { mNow.fetch_add(aMicros, std::memory_order_acq_rel); }

    private:
        // Starts well away from 0 so that "a long time ago" is representable.
        std::atomic<std::uint64_t> mNow{1000000000u};
    };
}
