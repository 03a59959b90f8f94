// User-interface events of missions, dialogs and interactions (see
// UIModuleEvents.h for what holds for every Event_UI_* event). Queued unless
// a comment says otherwise.
#pragma once

#include <cstdint>
#include <string>

struct Event_UI_MissionLogUpdate
{
};

struct Event_UI_MissionTrackerUpdate
{
};

// The last item record of a reward offer became available.
struct Event_UI_MissionRewards
{
};

struct Event_UI_DialogDisplay
{
};

struct Event_UI_TriggerTutorialDialog
{
    std::int32_t mDialogId = 0;
};

// At once: every entry of the current interaction set has its record.
struct Event_UI_GreetDisplay
{
    bool mGreet = true;
};

// At once: an interaction timer with its text (empty when it has none).
struct Event_UI_InteractionTimer
{
    std::string mText;
    float mRemaining = 0.0f; // seconds
    float mTotal = 0.0f;     // seconds
};
