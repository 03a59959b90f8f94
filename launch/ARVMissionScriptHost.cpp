/*
 * Adapts the script-facing mission and crafting interfaces to the game's live feature objects. Two
 * stateless hosts forward calls to MissionSet, its reward offer, DialogController or
 * ARV::Crafting, and look these up again on every call through the function pointers in GSources,
 * so no pointer to a feature object is kept between calls. When a lookup gives null, queries
 * answer zero, null or an empty value and commands do nothing. The install functions fill GSources
 * first and then register the hosts with their interfaces.
 */
#include "launch/ARVMissionScriptHost.h"

#include "entities/localplayer/GameProxyPlayer.h"
#include "gameplay/Crafting.h"
#include "gameplay/DialogController.h"
#include "gameplay/MissionSet.h"
#include "ui/script/ScriptMissionApi.h"

namespace
{
    // The only state both hosts share. Its pointers start out null, so before install each lookup
    // below answers null instead of calling through an unset pointer.
    ARVMissionScriptHost::Sources GSources;

    // Null has two causes: the source function was never set, or it was called and found no
    // object. Callers can't tell them apart and must test the result either way.
    MissionSet* Missions()
    {
        return GSources.mMissions != nullptr ? GSources.mMissions() : nullptr;
    }

    DialogController* Dialogs()
    {
        return GSources.mDialogs != nullptr ? GSources.mDialogs() : nullptr;
    }

    ARV::Crafting* PlayerCrafting()
    {
        return GSources.mCrafting != nullptr ? GSources.mCrafting() : nullptr;
    }

    // Serves only the default sources set up by install(); sources passed in by a caller need not
    // involve the proxy player. The features are part of what the proxy hands out by reference, so
    // a missing proxy is the one null case.
    PlayerFeatureSet* PlayerFeatures()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? &proxy->getFeatures() : nullptr;
    }

    // The reward offer has no source of its own. It is reached through the mission set, so it is
    // null when either the set or the offer is missing.
    MissionRewards* Rewards()
    {
        MissionSet* missions = Missions();
        return missions != nullptr ? missions->getRewards() : nullptr;
    }

    // The reward item at (group, item); null outside the lists.
    MissionRewards::Item* RewardItem(std::size_t aGroup, std::size_t aItem)
    {
        MissionRewards* rewards = Rewards();
        // The group test has to come before getRewardGroup is called. With 2 groups, aGroup 1
        // passes and aGroup 2 returns null here.
        if (rewards == nullptr || aGroup >= rewards->getRewardGroupCount())
            return nullptr;
        // Bound by reference so that the returned pointer addresses the item in the offer itself.
        // selectRewardItem writes through it, and on a copy that write would be lost. Use the
        // pointer at once, as a change to the list can invalidate it.
        auto& items = rewards->getRewardGroup(aGroup).mItems;
        return aItem < items.size() ? &items[aItem] : nullptr;
    }

    // Covers missions, rewards and dialogs. It has no fields, so one object can serve the whole
    // run, and whatever a script selects is held by the feature objects.
    class MissionHost final : public ARVScriptMissionHost
    {
    public:
        // The source runs twice here, once for the test and once for the call, as in the other
        // one-line queries. A source function must therefore give a steady answer within one call.
        std::int32_t getMissionCount() const override { return Missions() != nullptr ? Missions()->getMissionCount() : 0; }
        const Mission* getMission(std::int32_t aIndex) const override
        {
            // aIndex is handed on as it came; this layer checks only that the mission set exists.
            return Missions() != nullptr ? Missions()->getMissionByIndex(aIndex) : nullptr;
        }
        const Mission* findMission(std::int32_t aMissionId) const override
        {
            return Missions() != nullptr ? Missions()->findMission(aMissionId) : nullptr;
        }
        void selectMission(std::int32_t aIndex) override
        {
            if (MissionSet* missions = Missions())
                missions->selectMission(aIndex);
        }
        void selectStep(std::int32_t aIndex) override
        {
            if (MissionSet* missions = Missions())
                missions->selectStep(aIndex);
        }
        void selectObjective(std::int32_t aIndex) override
        {
            if (MissionSet* missions = Missions())
                missions->selectObjective(aIndex);
        }
        const Mission* getSelectedMission() const override
        {
            return Missions() != nullptr ? Missions()->getSelectedMission() : nullptr;
        }
        const Mission::Step* getSelectedStep() const override
        {
            return Missions() != nullptr ? Missions()->getSelectedStep() : nullptr;
        }
        const Mission::Objective* getSelectedObjective() const override
        {
            return Missions() != nullptr ? Missions()->getSelectedObjective() : nullptr;
        }
        Times getMissionTimes(std::int32_t aId) const override
        {
            const MissionSet* missions = Missions();
            // Times is filled by position, remaining time first and total second. Without a
            // mission set the caller gets a default Times. The step and objective versions below
            // keep the same order.
            return missions != nullptr ? Times{missions->getMissionTimeRemaining(aId), missions->getMissionTotalTime(aId)}
                                       : Times{};
        }
        Times getStepTimes(std::int32_t aId) const override
        {
            const MissionSet* missions = Missions();
            return missions != nullptr ? Times{missions->getStepTimeRemaining(aId), missions->getStepTotalTime(aId)}
                                       : Times{};
        }
        Times getObjectiveTimes(std::int32_t aId) const override
        {
            const MissionSet* missions = Missions();
            return missions != nullptr
                       ? Times{missions->getObjectiveTimeRemaining(aId), missions->getObjectiveTotalTime(aId)}
                       : Times{};
        }
        std::int32_t getMissionWithLowestTimeRemaining() const override
        {
            return Missions() != nullptr ? Missions()->getMissionWithLowestTimeRemaining() : 0;
        }
        void abandonMission(std::int32_t aIndex) override
        {
            if (MissionSet* missions = Missions())
                missions->abandonMissionAt(aIndex);
        }
        void trackMission(std::int32_t aIndex, bool aTracked) override
        {
            if (MissionSet* missions = Missions())
                missions->trackMission(aIndex, aTracked);
        }

        // An empty optional means there is no offer at all, which a script can tell apart from an
        // offer of 0 coin, 0 XP and 0 groups.
        std::optional<Rewards> getRewards() const override
        {
            // The leading :: is needed because inside this class the plain name Rewards means the
            // struct being returned, not the lookup function above.
            const MissionRewards* rewards = ::Rewards();
            if (rewards == nullptr)
                return std::nullopt;
            // Only the number of groups is given. Scripts use it as the upper bound for aGroup in
            // the group queries that follow.
            return Rewards{rewards->getCoin(), rewards->getXP(), rewards->getRewardGroupCount()};
        }
        std::uint32_t getRewardGroupChoices(std::size_t aGroup) const override
        {
            MissionRewards* rewards = ::Rewards();
            // The range test guards getRewardGroup, so a group past the end answers 0 just as a
            // missing offer does.
            return rewards != nullptr && aGroup < rewards->getRewardGroupCount()
                       ? rewards->getRewardGroup(aGroup).mNumChoices
                       : 0;
        }
        std::size_t getRewardGroupItemCount(std::size_t aGroup) const override
        {
            MissionRewards* rewards = ::Rewards();
            return rewards != nullptr && aGroup < rewards->getRewardGroupCount()
                       ? rewards->getRewardGroup(aGroup).mItems.size()
                       : 0;
        }
        const DBInvItem* getRewardItem(std::size_t aGroup, std::size_t aItem) const override
        {
            const MissionRewards::Item* item = RewardItem(aGroup, aItem);
            // mElement.get() is passed on untested, so a null answer does not prove that the
            // indices were out of range.
            return item != nullptr ? item->mElement.get() : nullptr;
        }
        // Only sets the flag on the item in the offer; sending is left to requestRewards. Indices
        // outside the lists are ignored, and setting the same value twice changes nothing.
        void selectRewardItem(std::size_t aGroup, std::size_t aItem, bool aSelected) override
        {
            if (MissionRewards::Item* item = RewardItem(aGroup, aItem))
                item->mSelected = aSelected;
        }
        void requestRewards() override
        {
            if (const MissionRewards* rewards = ::Rewards())
                rewards->requestRewards();
        }

        std::vector<Topic> getGreetTopics() const override
        {
            // The list is built anew for the caller in the controller's order, so positions match
            // those in its getGreetTopics. The entries carry the plain pointer from get(), which
            // this code does nothing to keep alive. No controller and no topics both give an empty
            // list.
            std::vector<Topic> topics;
            if (const DialogController* dialogs = Dialogs())
                for (const auto& topic : dialogs->getGreetTopics())
                    topics.push_back({topic.mInteractionSet.get(), topic.mLevel});
            return topics;
        }
        void selectGreetChoice(std::int32_t aIndex) override
        {
            if (DialogController* dialogs = Dialogs())
                dialogs->selectGreetChoice(aIndex);
        }
        const Dialog* getCurrentDialog() const override
        {
            return Dialogs() != nullptr ? Dialogs()->getCurrentDialog() : nullptr;
        }
        void moveDialogNext() override
        {
            if (DialogController* dialogs = Dialogs())
                dialogs->moveNext();
        }
        void moveDialogPrevious() override
        {
            if (DialogController* dialogs = Dialogs())
                dialogs->movePrevious();
        }
        void selectDialogChoice(std::int32_t aIndex) override
        {
            if (const DialogController* dialogs = Dialogs())
                dialogs->selectButton(aIndex);
        }
        void resetDialog() override
        {
            if (DialogController* dialogs = Dialogs())
                dialogs->resetDialog();
        }
        std::int32_t getTutorialDialogPageCount(std::int32_t aDialogId) const override
        {
            return Dialogs() != nullptr ? Dialogs()->getTutorialDialogPageCount(aDialogId) : 0;
        }
        std::wstring getTutorialDialogTopic(std::int32_t aDialogId) const override
        {
            // An empty string stands for a missing controller, so scripts get a usable value in
            // either case.
            return Dialogs() != nullptr ? Dialogs()->getTutorialDialogTopic(aDialogId) : std::wstring();
        }
        std::wstring getTutorialDialogPageText(std::int32_t aDialogId, std::int32_t aPage) const override
        {
            return Dialogs() != nullptr ? Dialogs()->getTutorialDialogPageText(aDialogId, aPage) : std::wstring();
        }
        void triggerTutorialDialog(std::int32_t aDialogId) override
        {
            if (const DialogController* dialogs = Dialogs())
                dialogs->triggerTutorialDialog(aDialogId);
        }
    };

    // Follows the same pattern as MissionHost, but also converts the crafting types into the
    // interface's own. findItemType and getHeldItems both go through TypeOf, so they report the
    // same type for the same held item.
    class CraftingHost final : public ARVScriptCraftingHost
    {
        // The cooked type's id, or the id the inventory stored while the
        // record has not arrived.
        static std::int32_t TypeOf(const ARV::Crafting::HeldItem& aItem)
        {
            // The get() test must come first because mType->mId reads the record. An item stored
            // with mTypeId 40 reports 40 while its record is absent, and the record's own mId
            // afterwards.
            return aItem.mType.get() != nullptr ? aItem.mType->mId : aItem.mTypeId;
        }

    public:
        std::vector<std::int32_t> getKnownBlueprints(std::int32_t aType) const override
        {
            const ARV::Crafting* crafting = PlayerCrafting();
            return crafting != nullptr ? crafting->getKnownBlueprints(aType) : std::vector<std::int32_t>();
        }
        std::pair<std::int32_t, std::int32_t> isCraftTypeAllowed(std::int32_t aType) const override
        {
            const ARV::Crafting* crafting = PlayerCrafting();
            if (crafting == nullptr)
                return {0, 0};
            const ARV::Crafting::Option option = crafting->isCraftTypeAllowed(aType);
            // The pair's order is fixed: items first, entities second.
            return {option.mItems, option.mEntities};
        }
        std::int32_t getRacialParadigmLevel(std::int32_t aId) const override
        {
            return PlayerCrafting() != nullptr ? PlayerCrafting()->getRacialParadigmLevel(aId) : 0;
        }
        std::int32_t getDisciplineExpertise(std::int32_t aId) const override
        {
            return PlayerCrafting() != nullptr ? PlayerCrafting()->getDisciplineExpertise(aId) : 0;
        }
        std::optional<std::int32_t> findItemType(std::int32_t aItemId) const override
        {
            const ARV::Crafting* crafting = PlayerCrafting();
            // findHeldItem is called only with a crafting object. No crafting object and no such
            // item both end up as nullopt, so a caller sees one "not found" case.
            const auto item = crafting != nullptr ? crafting->findHeldItem(aItemId) : std::nullopt;
            if (!item)
                return std::nullopt;
            return TypeOf(*item);
        }
        std::vector<HeldItem> getHeldItems() const override
        {
            const ARV::Crafting* crafting = PlayerCrafting();
            std::vector<HeldItem> items;
            // The conditional yields a temporary vector that the range-for keeps alive until the
            // loop ends. Without a crafting object it is empty and the loop body never runs.
            for (const ARV::Crafting::HeldItem& item :
                 crafting != nullptr ? crafting->getHeldItems() : std::vector<ARV::Crafting::HeldItem>())
                items.push_back({item.mItemId, TypeOf(item), item.mStackSize});
            return items;
        }
        // Like the other requests below, this returns nothing: the arguments go on unchanged, and
        // without a crafting object the request is dropped silently.
        void requestCraft(std::int32_t aBlueprintId, std::size_t aSetIndex, const std::vector<std::int32_t>& aItems,
                          const std::vector<std::int32_t>& aLowerTier) override
        {
            if (const ARV::Crafting* crafting = PlayerCrafting())
                crafting->requestCraft(aBlueprintId, aSetIndex, aItems, aLowerTier);
        }
        void requestResearch(std::int32_t aItemId, const std::vector<std::int32_t>& aKickers) override
        {
            if (const ARV::Crafting* crafting = PlayerCrafting())
                crafting->requestResearch(aItemId, aKickers);
        }
        void requestReverseEngineer(std::int32_t aItemId) override
        {
            if (const ARV::Crafting* crafting = PlayerCrafting())
                crafting->requestReverseEngineer(aItemId);
        }
        void requestSpendSciencePoint(std::int32_t aDisciplineId) override
        {
            if (const ARV::Crafting* crafting = PlayerCrafting())
                crafting->requestSpendSciencePoint(aDisciplineId);
        }
    };
}

void ARVMissionScriptHost::install()
{
    Sources sources;
    // A lambda without captures converts to the plain function pointer that Sources holds. It runs
    // at each lookup, so install may come before the proxy player exists, and a later change of
    // player is picked up.
    sources.mMissions = [] { return PlayerFeatures() != nullptr ? PlayerFeatures()->getMissionSet() : nullptr; };
    sources.mDialogs = [] { return PlayerFeatures() != nullptr ? PlayerFeatures()->getDialogController() : nullptr; };
    sources.mCrafting = [] { return PlayerFeatures() != nullptr ? PlayerFeatures()->getCrafting() : nullptr; };
    install(sources);
}

void ARVMissionScriptHost::install(const Sources& aSources)
{
    // Set before the hosts are registered, so that they can already answer when scripts first
    // reach them.
    GSources = aSources;
    // Static, because the interfaces are given these addresses and use them after this function
    // returns. A second install reuses the same two objects and only swaps the sources.
    static MissionHost missions;
    static CraftingHost crafting;
    ARVScriptMissionHost::install(&missions);
    ARVScriptCraftingHost::install(&crafting);
}
