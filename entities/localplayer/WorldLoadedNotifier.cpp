#include "entities/localplayer/WorldLoadedNotifier.h"

#include "events/ARVEventManager.h"
#include "events/FrameworkEvents.h"

#include <memory>

WorldLoadedNotifier::WorldLoadedNotifier()
{
    GCallbackEvent->Register(CALLBACK_PostLoadMap, this);
}

WorldLoadedNotifier::~WorldLoadedNotifier()
{
    GCallbackEvent->Unregister(CALLBACK_PostLoadMap, this);
}

void WorldLoadedNotifier::Send(ECallbackEventType aType)
{
    if (aType != CALLBACK_PostLoadMap)
        return;
    auto loaded = std::make_unique<Event_World_Loaded>();
    loaded->emit(ARVEventManager::GetInstance(), true);
    loaded.release(); // the hub owns it now
}
