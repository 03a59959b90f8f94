/*
 * Keeps a list of devices for each callback number and calls them when that number is sent. Both
 * Send forms go through Deliver and differ only in the device method they call. The lists hold
 * plain pointers and own nothing, so a device has to leave every list it joined before it is
 * destroyed.
 */
#include "platform/engine/UnCallbackDevice.h"

#include "platform/engine/Core.h"

#include <algorithm>

namespace
{
    FCallbackEventObserver& Observer()
    {
        // Never destroyed: devices may unregister during static destruction.
        static auto* observer = new FCallbackEventObserver;
        return *observer;
    }
}

FCallbackEventObserver* GCallbackEvent = &Observer();

bool FCallbackEventObserver::ValidType(ECallbackEventType aType) const
{
    // The result is returned as well as checked, so callers still turn a bad type away before it
    // indexes mDevices.
    const bool valid = aType >= 0 && aType < CALLBACK_EventCount;
    checkMsg(valid, "InType < CALLBACK_EventCount");
    return valid;
}

void FCallbackEventObserver::Register(ECallbackEventType aType, FCallbackEventDevice* aDevice)
{
    // A null device is ignored without reaching the type check.
    if (aDevice == nullptr || !ValidType(aType))
        return;
    mDevices[aType].push_back(aDevice);
}

void FCallbackEventObserver::Unregister(ECallbackEventType aType, FCallbackEventDevice* aDevice)
{
    if (!ValidType(aType))
        return;
    std::vector<FCallbackEventDevice*>& devices = mDevices[aType];
    // Only the first match goes: a device registered twice for the type is still called once per
    // Send.
    const auto found = std::find(devices.begin(), devices.end(), aDevice);
    if (found != devices.end())
        devices.erase(found);
}

std::size_t FCallbackEventObserver::NumRegistered(ECallbackEventType aType) const
{
    // Tests the range itself instead of calling ValidType, so a bad type answers 0 without failing
    // the check.
    return aType >= 0 && aType < CALLBACK_EventCount ? mDevices[aType].size() : 0;
}

template <class TDeliver>
void FCallbackEventObserver::Deliver(ECallbackEventType aType, TDeliver aDeliver)
{
    if (!ValidType(aType))
        return;
    // A snapshot, so that devices may (un)register while they are called;
    // each is looked up again before its turn, so a removed one is skipped.
    const std::vector<FCallbackEventDevice*> snapshot = mDevices[aType];
    for (FCallbackEventDevice* device : snapshot)
    {
        const std::vector<FCallbackEventDevice*>& current = mDevices[aType];
        // Only addresses are compared here, so a device that unregistered and was destroyed
        // earlier in this delivery is not dereferenced.
        if (std::find(current.begin(), current.end(), device) != current.end())
            aDeliver(*device);
    }
}

void FCallbackEventObserver::Send(ECallbackEventType aType)
{
    Deliver(aType, [aType](FCallbackEventDevice& aDevice) { aDevice.Send(aType); });
}

void FCallbackEventObserver::Send(ECallbackEventType aType, UObject* aObject)
{
    Deliver(aType, [aType, aObject](FCallbackEventDevice& aDevice) { aDevice.Send(aType, aObject); });
}
