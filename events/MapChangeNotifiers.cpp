/*
 * Each notifier heap-allocates its own event type and queues it through one shared template.
 */
#include "events/MapChangeNotifiers.h"

#include "events/ARVEventManager.h"
#include "events/UITravelEvents.h"

#include <memory>

namespace
{
    template <class E>
    void queueOwned()
    {
        // The event is freed again when its record cannot be queued.
        auto event = std::make_unique<E>();
        ARVEventManager::GetInstance().Emit(event.get());
        // Reached only when Emit did not throw: the hub owns the event now, and keeping it here
        // would free it twice.
        event.release();
    }
}

void notifyMinimapUpdated()
{
    queueOwned<Event_UI_MinimapUpdated>();
}

void notifyWorldMapUpdated()
{
    queueOwned<Event_UI_WorldMapUpdated>();
}

void notifyGalaxyMapUpdated()
{
    queueOwned<Event_UI_GalaxyMapUpdated>();
}
