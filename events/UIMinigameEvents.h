// User-interface events of minigames, all queued (see UIModuleEvents.h for
// what holds for every Event_UI_* event).
#pragma once

#include "events/UIRecords.h"

#include <cstdint>
#include <string>

struct Event_UI_MinigameVisibility
{
    bool mVisible = false;
};

// The display name made from the minigame's movie name.
struct Event_UI_MinigameName
{
    std::string mName;
};

struct Event_UI_StartMinigameDialog
{
    std::string mName;                   // "Name"
    std::string mDifficulty;             // "Difficulty"
    std::int32_t mTechLevel = 0;         // "TCLevel"
    std::string mVerb;                   // "Verb"
    std::int32_t mArchetypeBitfield = 0; // "ArchetypeBitfield"
    bool mCanPlay = false;               // "CanPlay"
    bool mCanCall = false;               // "CanCall"
    bool mCanSpectate = false;           // "CanSpectate"
};

struct Event_UI_StartMinigameDialogClose
{
};

// The player is not registered as a helper.
struct Event_UI_MinigameRegistrationPrompt
{
    std::int32_t mCost = 0; // "Cost"
};

// The player is registered as a helper.
struct Event_UI_MinigameEditRegistrationPrompt
{
};

struct Event_UI_MinigameRegistrationUpdate
{
};

struct Event_UI_MinigameSpectateList
{
};

// A helper was added or updated in place. The event carries a copy of the
// helper: the list's record may be removed (and freed) before the broadcast.
struct Event_UI_AddOrUpdateMinigameHelper
{
    MinigameHelperRecord mHelper;
    bool mAlreadyListed = false;
};

struct Event_UI_RemoveMinigameHelper
{
    std::int32_t mPlayerId = 0; // "PlayerId"
};

// The player asked a listed helper for help with the open minigame.
struct Event_UI_MinigameHelpRequestCreate
{
    std::string mHelperName;
    std::int32_t mHelperArchetype = 0;
    std::int32_t mHelperLevel = 0;
    std::string mHelperNote;
    std::string mGameName;
    std::string mGameDifficulty;
    std::int32_t mGameTechLevel = 0;
    std::string mGameVerb;
};

struct Event_UI_MinigameCallDisplay
{
    std::string mCallerName;         // "Name"
    std::int32_t mArchetype = 0;     // "Archetype"
    std::int32_t mLevel = 0;         // "Level"
    std::int32_t mTipAmount = 0;     // "TipAmount"
    std::string mGameName;           // "GameName"
    std::string mGameDifficulty;     // "GameDifficulty"
    std::string mGameVerb;           // "GameVerb"
    std::int32_t mGameTechLevel = 0; // "GameTC"
    std::string mNpcTitle;           // "NPCTitle"
};

struct Event_UI_MinigameCallResult
{
    std::int32_t mResultCode = 0; // "ResultCode"
};

// Every frame tick while the call-in countdown runs.
struct Event_UI_MinigameProgressBar
{
    float mFraction = 0.0f; // of the countdown elapsed, at most 1
};

struct Event_UI_MinigameSecondsLeft
{
    std::int32_t mSeconds = 0; // whole seconds; 0 once the countdown ended
};

struct Event_UI_MinigameCallHide
{
};

struct Event_UI_MinigameContactCount
{
    std::int32_t mCount = 0;
};

// The player selected a listed contact.
struct Event_UI_MinigameObserver
{
    std::string mName;
    std::string mTitle;
    std::string mIcon;
    std::int32_t mSuccess = 0;
    std::int32_t mTime = 0; // seconds
};
