// Records that user-interface events carry, shared with their emitters.
#pragma once

#include <cstdint>
#include <string>

// A player offered as a minigame helper.
struct MinigameHelperRecord
{
    std::string mName;
    std::int32_t mPlayerId = 0;
    std::string mNote;
    std::int32_t mLevel = 0;
    std::int32_t mArchetype = 0; // code 1 to 8; shown to scripts as a two-letter abbreviation
    bool mFriend = false;
};

// A non-player helper offered for the current minigame.
struct MinigameContactRecord
{
    std::int32_t mId = 0;
    std::string mName;
    std::string mTitle;
    std::string mIcon;
    std::int32_t mTime = 0; // seconds of the contact's help countdown
    std::int32_t mSuccess = 0;
    std::int32_t mCost = 0;
};

// A ring-transporter region: the current one or a destination.
struct RingTransporterRegion
{
    std::int32_t mRegionId = 0;
    std::int32_t mDisplayName = 0; // text id of the display name
    std::int32_t mWorldId = 0;
    std::wstring mDisplayNameString;
};

// One changed stat of a combat result.
struct CombatStatResult
{
    std::int32_t mStatId = 0;
    std::int32_t mStatResultCode = 0;
    std::int32_t mDamageCode = 0;
    std::int32_t mDelta = 0;
};
