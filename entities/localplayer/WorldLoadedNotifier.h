// WorldLoadedNotifier: asks the engine whether the world has loaded after
// each map load.
//
// The one announcement of a loaded world is APlayerController::IsWorldLoaded,
// which queues Event_World_Loaded (owned by the hub, no subject) through the
// hook this notifier installs. After each CALLBACK_PostLoadMap the notifier
// asks the first local player's controller. Registered with the engine's
// callback dispatcher for its lifetime. Main thread only.
#pragma once

#include "platform/engine/UnCallbackDevice.h"

class WorldLoadedNotifier final : public FCallbackEventDevice
{
public:
    WorldLoadedNotifier();
    ~WorldLoadedNotifier() override;
    WorldLoadedNotifier(const WorldLoadedNotifier&) = delete;
    WorldLoadedNotifier& operator=(const WorldLoadedNotifier&) = delete;

    using FCallbackEventDevice::Send;
    void Send(ECallbackEventType aType) override;

    // What the engine's hook runs: queues one Event_World_Loaded.
    static void QueueWorldLoaded();
};
