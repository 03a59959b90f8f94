// WorldLoadedNotifier: announces that the engine world has loaded.
//
// The engine stand-in streams no levels, so its world is whole as soon as a
// map has loaded: after each CALLBACK_PostLoadMap the notifier queues an
// Event_World_Loaded (owned by the hub, no subject). Registered with the
// engine's callback dispatcher for its lifetime. Main thread only.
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
};
