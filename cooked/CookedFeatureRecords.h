// The element classes of the gameplay features' records: abilities
// (category 2), missions (3), dialogs (5) and interaction set map entries
// (8). The features (inventory, missions, dialogs) interpret them; these
// classes copy what the records hold that the client shows.
#pragma once

#include "cooked/CookedElementBase.h"

#include <cstdint>
#include <string>
#include <vector>

class Ability : public CookedElementBase
{
public:
    static constexpr int CategoryId = 2;

    bool load(std::istream& aStream) override;

    std::uint32_t mAbilityId = 0;
    std::wstring mName;
    std::wstring mDescription;
    std::wstring mIconLocation;
    std::uint16_t mAbilityTypeId = 0;
    std::uint16_t mTargetTypeId = 0;
    float mWarmupSeconds = 0.0f;
    float mCooldownSeconds = 0.0f;
    bool mPassive = false;
    bool mRanged = false;
    std::uint32_t mMinRange = 0;
    std::uint32_t mMaxRange = 0;
    std::uint64_t mFlags = 0;
    std::vector<std::int32_t> mEffectIds;
};

class Mission : public CookedElementBase
{
public:
    static constexpr int CategoryId = 3;

    struct Objective
    {
        std::int32_t mId = 0;
        std::wstring mDescription;
        std::wstring mLogText;
        bool mOptional = false;
        bool mHidden = false;
    };
    struct Step
    {
        std::int32_t mId = 0;
        std::wstring mDescription;
        std::wstring mLogText;
        std::vector<Objective> mObjectives;
    };

    bool load(std::istream& aStream) override;

    std::int32_t mMissionId = 0;
    std::wstring mLabel;
    std::wstring mDescription;
    std::wstring mHistoryText;
    std::int16_t mLevel = 0;
    bool mCanAbandon = false;
    bool mShareable = false;
    std::vector<Step> mSteps;
};

class Dialog : public CookedElementBase
{
public:
    static constexpr int CategoryId = 5;

    struct Button
    {
        std::uint32_t mId = 0;
        std::uint32_t mType = 0;
        std::wstring mText;
    };
    struct Screen
    {
        std::uint32_t mId = 0;
        std::wstring mText;
        std::vector<Button> mButtons;
    };

    bool load(std::istream& aStream) override;

    std::uint32_t mDialogId = 0;
    std::uint32_t mUIScreenType = 0;
    std::uint32_t mKismetEventSetId = 0;
    std::uint64_t mDialogFlags = 0;
    std::vector<Screen> mScreens;
};

class InteractionSet : public CookedElementBase
{
public:
    static constexpr int CategoryId = 8;

    bool load(std::istream& aStream) override;

    std::uint32_t mDialogSetMapId = 0;
    std::uint32_t mDialogId = 0;
    std::uint32_t mDialogSetId = 0;
    std::wstring mTopicText;
    std::uint64_t mInteractionFlags = 0;
};
