// User-interface events of chat, all queued (see UIModuleEvents.h for what
// holds for every Event_UI_* event). Wide texts reach scripts as UTF-8.
#pragma once

#include <cstdint>
#include <string>

struct Event_UI_CommTellSent
{
    std::wstring mTarget; // "aTarget"
    std::wstring mText;   // "aText"
};

struct Event_UI_CommChannelJoined
{
    std::wstring mChannelName;   // "ChannelName"
    std::int32_t mChannelId = 0; // "ChannelID"
};

struct Event_UI_CommChannelLeft
{
    std::wstring mChannelName;
    std::int32_t mChannelId = 0;
};

// One chat line the communicator wrote.
struct Event_UI_CommMessageReceived
{
    // "None" unless mChannel is above 11 and equals 12 plus a joined chat
    // channel's id: then that channel's name.
    std::wstring mChannelName;
    std::int32_t mChannel = 0;
    std::wstring mSpeaker;
    std::int32_t mSpeakerFlags = 0;
    std::int32_t mLanguage = 0;
    std::wstring mText;
};

// A game text routed to channel 11.
struct Event_UI_SplashMessageReceived
{
    std::int32_t mTextType = 0;
    std::wstring mText;
};

// A minigame movie's "displaytext": written to the chat as local feedback.
struct Event_UI_MinigameText
{
    std::string mText;
};

// The server invites the player into a group; the player's answer goes back
// through TeamData (the script's answerGroupInvitation). Group: 0 squad,
// 1 team, 2 command.
struct Event_UI_GroupInvitation
{
    std::int32_t mGroup = 0;
    std::wstring mInviterName;
    // The group's question is withdrawn (it expired): nothing to answer.
    bool mWithdrawn = false;
};
