// User-interface events of travel, maps, the space queue and duels, all
// queued (see UIModuleEvents.h for what holds for every Event_UI_* event).
#pragma once

#include "events/UIRecords.h"

#include <cstdint>
#include <string>
#include <vector>

struct Event_UI_RKPVisibility
{
    bool mVisible = true;
};

struct Event_UI_onRingTransporterList
{
    RingTransporterRegion mRegion;                  // "aRegion": the current one
    std::vector<RingTransporterRegion> mRegionList; // "aRegionList": in list order
};

// One per map display that changed: minimap, world map, galaxy map.
struct Event_UI_MinimapUpdated
{
};

struct Event_UI_WorldMapUpdated
{
};

struct Event_UI_GalaxyMapUpdated
{
};

struct Event_UI_SpaceQueued
{
    std::int32_t mValue = 0; // always 0
};

struct Event_UI_SpaceQueueReady
{
    std::int32_t mValue = 0; // always 0
};

// Never emitted; scripts may still bind to it.
struct Event_UI_SpaceDestroyed
{
};

// Both fields empty when the challenger is not a known being.
struct Event_UI_onDuelChallenge
{
    std::wstring mChallengerName;
    std::vector<std::wstring> mSquadNames; // in list order; unknown ids skipped
};

struct Event_UI_DuelTimerStart
{
    float mSeconds = 0.0f; // until the duel starts; 0 when not positive
};
