// Counters of what an endpoint's network side saw and did. Written under the
// endpoint's network lock (by its network thread, or by the game thread
// sending directly), readable from any thread (relaxed atomics: each counter is
// exact, a set of them read together is not a snapshot).
#pragma once

#include <atomic>
#include <cstdint>

namespace Mercury
{
    struct NubStats
    {
        using Counter = std::atomic<std::uint64_t>;

        Counter datagramsReceived{0};
        Counter bytesReceived{0};
        Counter datagramsSent{0};
        Counter bytesSent{0};
        // Failed a check of the wire format, or its filter could not decode it.
        Counter corruptedDatagrams{0};
        // From an address the endpoint does not expect: dropped unread.
        Counter strangerDatagrams{0};
        // Marked as channel traffic from an address without a channel.
        Counter strayChannelDatagrams{0};
        // Reliable packets received again (their acknowledgement was lost).
        Counter duplicatePackets{0};
        // Reliable packets too far ahead of the next expected one.
        Counter outOfWindowPackets{0};
        Counter packetsResent{0};
        // Piggybacked resends (counted in packetsResent too).
        Counter piggybacksSent{0};
        // The socket refused a datagram (the reliable ones are resent later).
        Counter sendFailures{0};
        // Fragment chains that broke off and were dropped.
        Counter brokenFragmentChains{0};
        // Times the network thread came out of a blocking wait (an event or
        // a due timer alike): what an idle or a quick exchange should keep low.
        Counter networkThreadWakeups{0};
        // Posts that had to signal the sleeping network thread to go out.
        Counter wakeSignals{0};
        // Posts that the posting thread sent itself.
        Counter directSends{0};

        static void add(Counter& aCounter, std::uint64_t aAmount = 1) { aCounter.fetch_add(aAmount, std::memory_order_relaxed); }
        static std::uint64_t get(const Counter& aCounter) { return aCounter.load(std::memory_order_relaxed); }
    };
}
