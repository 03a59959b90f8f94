/*
 * Fills the ability, mission, dialog and interaction-set elements from their cooked XML records,
 * and answers the ability questions that need more than a stored field. Each load gives
 * ReadCookedRecord a root element name and a lambda. The lambda runs only after a successful read
 * and copies values out, because the binding's objects are gone when the call returns; a failed
 * read leaves the element's fields as they were. The held-item and cooldown queries come in pairs:
 * the form without a parameter finds the local player's object and passes it, or null, to the form
 * that takes one.
 */
#include "cooked/CookedFeatureRecords.h"

#include "cooked/CookedRecordReader.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "platform/engine/Core.h"

#include <utility>

using namespace CookedData;
using Detail::CookedText;

// Compares whole strings in table order, so L"Long" misses three entries and then returns 1500,
// while L"long" matches none and falls through to the default.
std::int32_t Ability::rangeNameToRadius(const std::wstring& aName)
{
    static const std::pair<const wchar_t*, std::int32_t> ranges[] = {
        {L"Melee", 250}, {L"Short", 500}, {L"Medium", 1000}, {L"Long", 1500}, {L"Extreme", 2000}};
    for (const auto& [name, radius] : ranges)
    {
        if (aName == name)
            return radius;
    }
    return DefaultAERadius;
}

// The collection method decides, not the stored radius: load converts the first parameter whatever
// the method is. An ability with method 1 whose record says "Long" holds 1500 in mAERadius, yet
// gets 250 here.
std::int32_t Ability::getAERadius() const
{
    const bool area = getTargetCollectionMethod() == CollectionAERadius;
    checkMsg(area, "getTargetCollectionMethod() == ARV::ETargetCollectionMethod::TCM_AERadius");
    return area ? mAERadius : DefaultAERadius;
}

namespace
{
    // Null while there is no local proxy, so callers test the result. The pointer is borrowed;
    // both callers fetch it anew for each query instead of keeping it.
    const PlayerFeatureSet* LocalPlayerFeatures()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? &proxy->getFeatures() : nullptr;
    }
}

const InventoryBase::Item* Ability::findRangeItem(const InventoryBase* aInventory) const
{
    if ((mFlags & FlagRangeFromItem) == 0 || aInventory == nullptr)
        return nullptr;
    return aInventory->findActiveItem(RangeItemContainer);
}

const InventoryBase::Item* Ability::findRangeItem() const
{
    // Tested before the player look-up, so an ability without the flag never asks for the proxy.
    // The other overload tests it again for callers that bring their own inventory.
    if ((mFlags & FlagRangeFromItem) == 0)
        return nullptr;
    const PlayerFeatureSet* features = LocalPlayerFeatures();
    return findRangeItem(features != nullptr ? features->getInventory() : nullptr);
}

namespace
{
    // The held item of a flag-4 ability is looked up, but which of its
    // fields would give the reach is not settled: the record's range stands.
    std::int32_t RecordRange(const Ability& aAbility, std::uint32_t aRange)
    {
        aAbility.findRangeItem();
        return static_cast<std::int32_t>(aRange);
    }
}

std::int32_t Ability::getMinRange() const
{
    return RecordRange(*this, mMinRange);
}

std::int32_t Ability::getMaxRange() const
{
    return RecordRange(*this, mMaxRange);
}

CooldownTimes Ability::getCooldown(const CooldownManagerBase* aCooldowns) const
{
    return aCooldowns != nullptr ? aCooldowns->getCooldown(CooldownManagerBase::KindAbility, getId()) : CooldownTimes{};
}

CooldownTimes Ability::getCooldown() const
{
    const PlayerFeatureSet* features = LocalPlayerFeatures();
    // A missing proxy becomes a null manager here, and the other overload turns that into an empty
    // CooldownTimes.
    return getCooldown(features != nullptr ? features->getCooldownManager() : nullptr);
}

bool Ability::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__AbilityType>(aStream, "COOKED_ABILITY", [&](const auto& aRecord) {
        mAbilityId = aRecord.AbilityId;
        mName = CookedText(aRecord.AbilityName);
        mDescription = CookedText(aRecord.AbilityDesc);
        mIconLocation = CookedText(aRecord.IconLocation);
        mAbilityTypeId = aRecord.AbilityTypeId;
        mTargetTypeId = aRecord.TargetTypeId;
        // gSOAP spells an underscore of a schema name as _USCORE, so this is the record's
        // Target_Collection_Method.
        mTargetCollectionMethod = aRecord.Target_USCORECollection_USCOREMethod;
        mWarmupSeconds = aRecord.WarmupSeconds;
        mCooldownSeconds = aRecord.CooldownSeconds;
        mPassive = aRecord.PassiveYN;
        mRanged = aRecord.IsRanged;
        mTrainingCost = aRecord.TrainingCost;
        mVelocity = aRecord.Velocity;
        mMinRange = aRecord.MinRange;
        mMaxRange = aRecord.MaxRange;
        mFlags = aRecord.Flags;
        // Without a name the member keeps its initial DefaultAERadius. Only the radius is stored,
        // not the name.
        if (aRecord.TCM_USCOREParam1 != nullptr)
            mAERadius = rangeNameToRadius(aRecord.TCM_USCOREParam1);
        mEffectIds.assign(aRecord.EffectIds.begin(), aRecord.EffectIds.end());
        // Monikers are appended while the effect ids above are replaced, so this relies on an
        // object being loaded once.
        for (const CookedData__MonikerType* moniker : aRecord.Moniker)
        {
            if (moniker != nullptr)
                mMonikers.push_back(static_cast<std::int32_t>(moniker->MonikerID));
        }
    });
}

// Copies the tree of steps, objectives and tasks, skipping null entries at each level. Objectives
// carry the ids of their mission and step, and tasks that of their mission, so a part can be
// traced upwards without a parent pointer. Statuses are not read from the record.
bool Mission::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__MissionType>(aStream, "COOKED_MISSION", [&](const auto& aRecord) {
        // Set before the loops, which copy it into the steps, objectives and tasks.
        mMissionId = aRecord.MissionID;
        mName = CookedText(aRecord.MissionDefn);
        mLabel = CookedText(aRecord.MissionLabel);
        mDescription = CookedText(aRecord.MissionDesc);
        mHistoryText = CookedText(aRecord.HistoryText);
        mLevel = aRecord.Level;
        mIsStory = aRecord.IsAStory;
        mIsHidden = aRecord.IsHidden;
        mCanAbandon = aRecord.CanAbandon;
        mShareable = aRecord.IsShareable;
        for (const CookedData__MissionStepsType* step : aRecord.Steps)
        {
            if (step == nullptr)
                continue;
            // The reference stays valid while the step is filled, because nothing else is added to
            // mSteps until the next round. The same holds for target and mObjectives below.
            Step& copy = mSteps.emplace_back();
            copy.mId = step->StepID;
            copy.mMissionId = mMissionId;
            copy.mDescription = CookedText(step->StepDesc);
            copy.mLogText = CookedText(step->StepDisplayLogText);
            copy.mDifficulty = step->Difficulty;
            // Holds only whether the step awards XP, as 1 or 0, not an amount.
            copy.mAwardXP = step->AwardXP ? 1 : 0;
            for (const CookedData__MissionObjectiveType* objective : step->Objectives)
            {
                if (objective == nullptr)
                    continue;
                Objective& target = copy.mObjectives.emplace_back();
                target.mMissionId = mMissionId;
                target.mStepId = copy.mId;
                target.mId = objective->ObjectiveID;
                target.mDescription = CookedText(objective->ObjectiveDesc);
                target.mLogText = CookedText(objective->DisplayLogText);
                target.mDifficulty = objective->Difficulty;
                target.mAwardXP = objective->AwardXP ? 1 : 0;
                for (const CookedData__MissionTaskType* task : objective->Tasks)
                {
                    // The values follow the member order of Task: mission id, own id, status.
                    if (task != nullptr)
                        target.mTasks.push_back({mMissionId, task->TaskID, 0});
                }
            }
        }
    });
}

// Takes only the id of the event set. mSpeakerId, mMissionFlags, mPage and mKismetEventSet are not
// touched, since they belong to the showing of the dialog and not to its record.
bool Dialog::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__DialogType>(aStream, "COOKED_DIALOG", [&](const auto& aRecord) {
        mDialogId = aRecord.DialogID;
        mUIScreenType = aRecord.UIScreenType;
        mKismetEventSetId = aRecord.KismetEventSetID;
        mDialogFlags = aRecord.DialogFlags;
        for (const CookedData__DialogScreenType* screen : aRecord.Screens)
        {
            if (screen == nullptr)
                continue;
            Screen copy{screen->ScreenID, CookedText(screen->Text), {}};
            for (const CookedData__DialogButtonType* button : screen->Buttons)
            {
                if (button != nullptr)
                    copy.mButtons.push_back({button->ButtonID, button->ButtonType, CookedText(button->Text)});
            }
            // Moved once its buttons are complete, which spares a second copy of the texts and the
            // button list.
            mScreens.push_back(std::move(copy));
        }
    });
}

// A flat record without lists; an absent topic text becomes an empty string.
bool InteractionSet::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__InteractionSetMapType>(
        aStream, "COOKED_INTERACTION_SET_MAP", [&](const auto& aRecord) {
            mDialogSetMapId = aRecord.DialogSetMapID;
            mDialogId = aRecord.DialogID;
            mDialogSetId = aRecord.DialogSetID;
            mTopicText = CookedText(aRecord.TopicText);
            mInteractionFlags = aRecord.InteractionFlags;
        });
}
