/*
 * Keeps the process-wide host pointer; the release store pairs with the acquire load across
 * threads.
 */
#include "player/appearance/CompositingHost.h"

#include <atomic>

namespace
{
    std::atomic<ICompositingHost*> GHost{nullptr};
}

ICompositingHost* GetCompositingHost()
{
    return GHost.load(std::memory_order_acquire);
}

void SetCompositingHost(ICompositingHost* aHost)
{
    GHost.store(aHost, std::memory_order_release);
}
