// The element classes of the gameplay features' records: abilities
// (category 2), missions (3), dialogs (5) and interaction set map entries
// (8). The features (inventory, missions, dialogs) interpret them; these
// classes copy what the records hold that the client shows.
#pragma once

#include "cooked/CookedElementBase.h"
#include "cooked/CookedKismetEvents.h"
#include "entities/localplayer/PlayerFeatures.h"

#include <cstdint>
#include <string>
#include <vector>

// One ability's record: what it is called, how it is aimed, its ranges and
// the cooldown groups (monikers) it shares. Loaded once, then unchanged.
class Ability : public CookedElementBase
{
public:
    static constexpr int CategoryId = 2;

    // Target types and target collection methods the client acts on.
    static constexpr std::int32_t TargetGround = 3;
    static constexpr std::int32_t CollectionAERadius = 2;
    // The area radius of a record without a range name (engine units).
    static constexpr std::int32_t DefaultAERadius = 250;
    static constexpr std::uint64_t FlagWeapon = 0x1;
    static constexpr std::uint64_t FlagDeploy = 0x2;
    // The ability's reach comes with the item held in the hands.
    static constexpr std::uint64_t FlagRangeFromItem = 0x4;
    // The local player's container whose active item that is.
    static constexpr std::int32_t RangeItemContainer = 3;

    bool load(std::istream& aStream) override;

    // "Melee" 250, "Short" 500, "Medium" 1000, "Long" 1500, "Extreme" 2000;
    // any other text (case counts) 250.
    static std::int32_t rangeNameToRadius(const std::wstring& aName);

    std::int32_t getId() const { return static_cast<std::int32_t>(mAbilityId); }
    const std::wstring& getName() const { return mName; }
    const std::wstring& getDescription() const { return mDescription; }
    const std::wstring& getIcon() const { return mIconLocation; }
    std::int32_t getTargetType() const { return mTargetTypeId; }
    std::int32_t getAbilityType() const { return mAbilityTypeId; }
    std::int32_t getTargetCollectionMethod() const { return mTargetCollectionMethod; }
    // Whole seconds, truncated toward zero.
    std::int32_t getWarmupSeconds() const { return static_cast<std::int32_t>(mWarmupSeconds); }
    std::int32_t getCooldownSeconds() const { return static_cast<std::int32_t>(mCooldownSeconds); }
    std::int32_t getTrainingCost() const { return mTrainingCost; }
    float getVelocity() const { return mVelocity; }
    // The record's MinRange and MaxRange, for every ability: a held item's
    // own reach is not read, so the flag-4 look-up changes nothing yet.
    std::int32_t getMinRange() const;
    std::int32_t getMaxRange() const;
    // For an ability with flag 4, the item in the active slot of container 3
    // of aInventory (the local player's inventory when not given); null for
    // other abilities, without an inventory or container, or an empty slot.
    const InventoryBase::Item* findRangeItem(const InventoryBase* aInventory) const;
    const InventoryBase::Item* findRangeItem() const;
    const std::vector<std::int32_t>& getMonikers() const { return mMonikers; }
    // Types 2, 4 and 5 are hostile.
    bool isHostile() const { return mAbilityTypeId == 2 || mAbilityTypeId == 4 || mAbilityTypeId == 5; }
    bool isWeaponAbility() const { return (mFlags & FlagWeapon) != 0; }
    bool isDeployAbility() const { return (mFlags & FlagDeploy) != 0; }
    // Only area abilities have one: asked of another, the check fails and
    // the default radius comes back.
    std::int32_t getAERadius() const;
    // The displayed cooldown of this ability's node (kind 2) in aCooldowns
    // (the local player's cooldown manager when not given); zero without a
    // manager or without that node.
    CooldownTimes getCooldown(const CooldownManagerBase* aCooldowns) const;
    CooldownTimes getCooldown() const;

    std::uint32_t mAbilityId = 0;
    std::wstring mName;
    std::wstring mDescription;
    std::wstring mIconLocation;
    std::uint16_t mAbilityTypeId = 5;
    std::uint16_t mTargetTypeId = 0;
    std::uint16_t mTargetCollectionMethod = 0;
    float mWarmupSeconds = 0.0f;
    float mCooldownSeconds = 0.0f;
    bool mPassive = false;
    bool mRanged = false;
    std::uint16_t mTrainingCost = 0;
    float mVelocity = 0.0f;
    std::uint32_t mMinRange = 0;
    std::uint32_t mMaxRange = 0;
    std::uint64_t mFlags = 0;
    std::int32_t mAERadius = DefaultAERadius;
    std::vector<std::int32_t> mEffectIds;
    std::vector<std::int32_t> mMonikers;
};

// One mission's record with the statuses the server gives its parts. The
// mission log (gameplay/MissionSet) owns the statuses and the tracked flag;
// the record only starts them at 0. Hidden and optional objectives are
// what the server says, never the record.
class Mission : public CookedElementBase
{
public:
    static constexpr int CategoryId = 3;

    struct Task
    {
        std::int32_t mMissionId = 0;
        std::int32_t mId = 0;
        std::int32_t mStatus = 0;
    };
    struct Objective
    {
        std::int32_t mMissionId = 0;
        std::int32_t mStepId = 0;
        std::int32_t mId = 0;
        std::wstring mDescription;
        std::wstring mLogText;
        std::int32_t mDifficulty = 0;
        std::int32_t mAwardXP = 0;
        std::int32_t mStatus = 0;
        bool mHidden = false;
        bool mOptional = false;
        std::vector<Task> mTasks;
    };
    struct Step
    {
        std::int32_t mId = 0;
        std::int32_t mMissionId = 0;
        std::wstring mDescription;
        std::wstring mLogText;
        std::int32_t mDifficulty = 0;
        std::int32_t mAwardXP = 0;
        std::int32_t mStatus = 0;
        std::vector<Objective> mObjectives;
    };

    bool load(std::istream& aStream) override;

    std::int32_t mMissionId = 0;
    std::wstring mName; // "MissionDefn"
    std::wstring mLabel; // the group
    std::wstring mDescription;
    std::wstring mHistoryText;
    std::int16_t mLevel = 0;
    bool mIsStory = false;
    bool mIsHidden = false;
    bool mCanAbandon = false;
    bool mShareable = false;
    std::vector<Step> mSteps;
    std::int32_t mStatus = 0;
    bool mTracked = false;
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

    // The tutorial dialogs' screen type.
    static constexpr std::uint32_t ScreenTutorial = 3;

    std::uint32_t mDialogId = 0;
    std::uint32_t mUIScreenType = 0;
    std::uint32_t mKismetEventSetId = 0;
    std::uint64_t mDialogFlags = 0;
    std::vector<Screen> mScreens;

    // What the dialog controller writes into the shared record as it shows
    // it: who speaks, the mission flags of the showing, the page and the
    // event set of the dialog's sequences. A dialog shown again while the
    // cache holds it opens at the page where it was left.
    std::int32_t mSpeakerId = 0;
    std::int32_t mMissionFlags = 0;
    std::uint8_t mPage = 0;
    DRX::RefCountedObj<CookedKismetEventSetData> mKismetEventSet;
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
