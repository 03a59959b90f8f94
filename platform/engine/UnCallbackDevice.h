// The engine's callback dispatcher: engine-wide notifications by number (a
// level left the world, a map finished loading, server messages to hold or
// release), delivered to the devices registered for that number.
//
// A device registers per callback type and must unregister before it goes.
// Send delivers to the devices registered for the type when the call starts,
// in registration order; a device that is unregistered during the delivery
// is not called any more, one registered during it is called from the next
// Send on. Sends may nest (a device may send from inside its Send).
//
// A device class that overrides one of the two Send operations names the
// other with "using FCallbackEventDevice::Send;" so that it stays visible.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class UObject;

// Only the types that the game sends or listens to have names here; the
// numbering is the engine's, CALLBACK_EventCount types in all.
enum ECallbackEventType : std::int32_t
{
    // The editor's world changed (actors added, moved, removed, levels
    // rebuilt): views that show the world update.
    CALLBACK_MapChange = 4,
    // Every editor viewport is drawn again, nothing else changes.
    CALLBACK_RedrawAllViewports = 5,
    // The editor's camera moved (the views that mark it follow).
    CALLBACK_CameraMoved = 10,
    // The editor's level list changed (levels added, hidden, saved).
    CALLBACK_RefreshLevelViews = 16,
    // Play in the editor ended.
    CALLBACK_EndPIE = 35,
    // A level joined the world (the object is the level).
    CALLBACK_LevelAddedToWorld = 46,
    CALLBACK_LevelRemovedFromWorld = 47,
    CALLBACK_PostLoadMap = 49,
    // Sent before a server-requested map load and at log-off: hold entity messages.
    CALLBACK_PauseServerMessages = 52,
    // Sent after such a map loaded and on disconnection: replay what was held.
    CALLBACK_ResumeServerMessages = 53,
    CALLBACK_EventCount = 54,
};

class FCallbackEventDevice
{
public:
    virtual ~FCallbackEventDevice() = default;
    virtual void Send(ECallbackEventType aType) { static_cast<void>(aType); }
    virtual void Send(ECallbackEventType aType, UObject* aObject)
    {
        static_cast<void>(aType);
        static_cast<void>(aObject);
    }
};

class FCallbackEventObserver
{
public:
    // A type outside [0, CALLBACK_EventCount) fails the check
    // "InType < CALLBACK_EventCount" and registers nothing. Registering a
    // device twice for one type delivers to it twice.
    void Register(ECallbackEventType aType, FCallbackEventDevice* aDevice);
    // Removes one registration of aDevice for aType; nothing when there is none.
    void Unregister(ECallbackEventType aType, FCallbackEventDevice* aDevice);
    void Send(ECallbackEventType aType);
    void Send(ECallbackEventType aType, UObject* aObject);

    std::size_t NumRegistered(ECallbackEventType aType) const;

private:
    bool ValidType(ECallbackEventType aType) const;
    template <class TDeliver>
    void Deliver(ECallbackEventType aType, TDeliver aDeliver);

    std::vector<FCallbackEventDevice*> mDevices[CALLBACK_EventCount];
};

// The one dispatcher; never null, lives until the process ends.
extern FCallbackEventObserver* GCallbackEvent;
