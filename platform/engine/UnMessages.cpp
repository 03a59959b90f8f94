/*
 * Queues messages under a mutex and dispatches them in posting order on the thread that calls the
 * pump, flagging the engine's exit on WM_QUIT before the handler sees it.
 */
#include "platform/engine/UnMessages.h"

#include "platform/engine/Core.h"

#include <deque>
#include <mutex>

namespace
{
    struct Pump
    {
        std::mutex mutex;
        std::deque<FWindowMessage> pending;
        FMessageHandler handler;
    };

    Pump& ThePump()
    {
        static Pump pump;
        return pump;
    }
}

void appPostMessage(const FWindowMessage& aMessage)
{
    Pump& pump = ThePump();
    std::lock_guard lock(pump.mutex);
    pump.pending.push_back(aMessage);
}

void appPostQuitMessage()
{
    appPostMessage({WM_QUIT, 0, 0});
}

int appPumpMessages()
{
    Pump& pump = ThePump();
    std::deque<FWindowMessage> batch;
    {
        std::lock_guard lock(pump.mutex);
        // Emptying the queue in one swap lets the handler run without the lock, so it can post
        // without deadlock; what it posts waits for the next pump.
        batch.swap(pump.pending);
    }
    for (const FWindowMessage& message : batch)
    {
        if (message.Message == WM_QUIT)
            GIsRequestingExit = true;
        if (pump.handler)
            pump.handler(message);
    }
    return static_cast<int>(batch.size());
}

void appSetMessageHandler(FMessageHandler aHandler)
{
    ThePump().handler = std::move(aHandler);
}
