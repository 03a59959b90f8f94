// User-interface events of log-in, character selection and creation, all
// queued (see UIModuleEvents.h for what holds for every Event_UI_* event).
#pragma once

#include <cstdint>
#include <string>

struct Event_UI_LoginSuccess
{
};

struct Event_UI_LoginFailed
{
    std::string mErrorText;       // "ErrorStr"
    std::int32_t mErrorNumber = 0; // "ErrorNum"
};

struct Event_UI_ServerSelectionMade
{
    std::wstring mServerText; // the log-in state's server text, empty when unset
};

struct Event_UI_CharacterListUpdate
{
};

struct Event_UI_CharacterSelectionUpdate
{
    // Position in the character list counted from 1; -1 when cleared.
    std::int32_t mSelection = -1;
};

// The validated creation choices.
struct Event_UI_CreationBodyUpdate
{
    std::int32_t mAlignment = 0;
    std::int32_t mArchetype = 0;
    std::int32_t mGender = 0;
    std::int32_t mSkinTintIndex = 0;
};

struct Event_UI_CreationVisualsUpdate
{
};

// The error text of a failed creation, or a placeholder when the text could
// not be loaded.
struct Event_UI_CharacterCreateFailed
{
    std::string mText;
};

struct Event_UI_NetDisconnect
{
};
