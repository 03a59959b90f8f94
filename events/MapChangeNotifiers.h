// The map manager's change notifiers: one per map display, each queuing that
// display's user-interface event (owned, no subject) on the process's hub for
// the next broadcast. The map manager keeps them in its system table and calls
// those of the displays it marked as changed once a frame, in display order.
// Main thread only; std::bad_alloc ("scalable_malloc failed") when nothing
// could be queued.
#pragma once

#include <cstdint>

// The map displays: 0 minimap, 1 world map, 2 galaxy map.
inline constexpr std::int32_t MAPSYSTEM_NUM = 3;

void notifyMinimapUpdated();   // Event_UI_MinimapUpdated
void notifyWorldMapUpdated();  // Event_UI_WorldMapUpdated
void notifyGalaxyMapUpdated(); // Event_UI_GalaxyMapUpdated
