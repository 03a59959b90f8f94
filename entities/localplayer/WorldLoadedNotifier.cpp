/*
 * Turns the engine's map-load callback into a question to the first local player's controller,
 * whose IsWorldLoaded call leads to the queued event through the installed hook. The answer itself
 * is used only for a warning.
 */
#include "entities/localplayer/WorldLoadedNotifier.h"

#include "events/ARVEventManager.h"
#include "events/FrameworkEvents.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPlayer.h"

#include <memory>

WorldLoadedNotifier::WorldLoadedNotifier()
{
    GWorldLoadedHook = &WorldLoadedNotifier::QueueWorldLoaded;
    GCallbackEvent->Register(CALLBACK_PostLoadMap, this);
}

WorldLoadedNotifier::~WorldLoadedNotifier()
{
    GCallbackEvent->Unregister(CALLBACK_PostLoadMap, this);
    // The hook is cleared only while it still points here, so one installed later by other code
    // survives.
    if (GWorldLoadedHook == &WorldLoadedNotifier::QueueWorldLoaded)
        GWorldLoadedHook = nullptr;
}

void WorldLoadedNotifier::QueueWorldLoaded()
{
    auto loaded = std::make_unique<Event_World_Loaded>();
    // The unique_ptr keeps ownership until emit returns, so an exception there deletes the event.
    loaded->emit(ARVEventManager::GetInstance(), true);
    loaded.release(); // the hub owns it now
}

void WorldLoadedNotifier::Send(ECallbackEventType aType)
{
    if (aType != CALLBACK_PostLoadMap)
        return;
    const ULocalPlayer* player = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
    const APlayerController* controller = player != nullptr ? player->Actor : nullptr;
    if (controller == nullptr)
    {
        debugf("Warning", "A map loaded without a local player's controller: the world's load is not announced");
        return;
    }
    if (!controller->IsWorldLoaded())
        debugf("Warning", "A map loaded but its world is not whole yet: the world's load is not announced");
}
