/*
 * Answers the Lua calls of the mission, reward, greeting, dialog and crafting windows from two
 * installed hosts and the cooked element library. The step, objective and task getters read
 * whatever the mission host holds as selected, so a script selects downwards before it reads the
 * next level. Positions are 1-based in Lua and converted here, while ids pass through unchanged.
 * Most table functions push a fresh table and return its stack index; the functions whose names
 * end in Results return how many values they leave for Lua and throw on bad arguments.
 */
#include "ui/script/ScriptMissionApi.h"

#include "ui/script/ScriptGuard.h"
#include "common/DRXException.h"
#include "common/DRXString.h"
#include "cooked/CookedCrafting.h"
#include "cooked/DBInvItem.h"
#include "cooked/LibCategoryRegistry.h"
#include "ui/script/ScriptTableFields.h"

#include <lua.hpp>
#include <tolua++.h>

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

namespace
{
    // Two independent borrowed pointers, set only by the install functions below. Either may be
    // null while the other is set, so each function tests the one it uses.
    ARVScriptMissionHost* GMissions = nullptr;
    ARVScriptCraftingHost* GCrafting = nullptr;

    using ARVScript::SetBoolean;
    using ARVScript::SetInteger;
    using ARVScript::SetNumber;
    using ARVScript::SetString;

    // A 1-based Lua position as a 0-based one; -1 for positions below 1.
    std::int32_t Position(int aIndex)
    {
        // Only the lower bound is settled here: 1 becomes 0, while 0 and -5 both become -1. The
        // upper bound is left to At or, where the position goes straight to a host, to that host.
        return ARVScript::zeroBased(aIndex);
    }

    // The result points into aList, so the list has to outlive its use. In a list of three,
    // position 3 gives the last element, and 0 or 4 gives null.
    template <class T>
    const T* At(const std::vector<T>& aList, int aIndex)
    {
        const std::int32_t position = Position(aIndex);
        return position >= 0 && static_cast<std::size_t>(position) < aList.size()
                   ? &aList[static_cast<std::size_t>(position)]
                   : nullptr;
    }

    int Table(lua_State* aState)
    {
        lua_newtable(aState);
        // This is an absolute index, so it still names the table after more values are pushed
        // above it. Callers save it and return it at the end.
        return lua_gettop(aState);
    }

    // Uses GMissions without a test, so it may be called only with a mission that came from the
    // host. It writes into the table on top of the stack.
    void FillMission(lua_State* aState, const Mission& aMission)
    {
        // The times are not part of the mission record; the host is asked for them by mission id
        // on each call.
        const ARVScriptMissionHost::Times times = GMissions->getMissionTimes(aMission.mMissionId);
        SetInteger(aState, "id", aMission.mMissionId);
        SetString(aState, "name", aMission.mName);
        SetString(aState, "description", aMission.mDescription);
        SetString(aState, "group", aMission.mLabel);
        SetInteger(aState, "level", aMission.mLevel);
        SetBoolean(aState, "a_story", aMission.mIsStory);
        SetInteger(aState, "state", aMission.mStatus);
        SetBoolean(aState, "tracked", aMission.mTracked);
        SetNumber(aState, "timeRemaining", times.mRemaining);
        SetNumber(aState, "totalTime", times.mTotal);
    }

    // Gives steps and objectives the same two time fields that FillMission writes for missions, so
    // scripts read them alike at each level.
    void SetTimes(lua_State* aState, const ARVScriptMissionHost::Times& aTimes)
    {
        SetNumber(aState, "timeRemaining", aTimes.mRemaining);
        SetNumber(aState, "totalTime", aTimes.mTotal);
    }

    const Dialog::Screen* CurrentScreen()
    {
        const Dialog* dialog = GMissions != nullptr ? GMissions->getCurrentDialog() : nullptr;
        // The page is checked against the list on each call, which also covers a dialog with no
        // screens: page 0 is then already past the end, and text and buttons read as empty.
        if (dialog == nullptr || dialog->mPage >= dialog->mScreens.size())
            return nullptr;
        return &dialog->mScreens[dialog->mPage];
    }

    // Buttons belong to the current screen, so the same index can name a different button once the
    // dialog has moved to another page.
    const Dialog::Button* CurrentButton(int aIndex)
    {
        const Dialog::Screen* screen = CurrentScreen();
        return screen != nullptr ? At(screen->mButtons, aIndex) : nullptr;
    }

    std::optional<ARVScriptMissionHost::Topic> TopicAt(int aIndex)
    {
        if (GMissions == nullptr)
            return std::nullopt;
        const std::vector<ARVScriptMissionHost::Topic> topics = GMissions->getGreetTopics();
        const ARVScriptMissionHost::Topic* topic = At(topics, aIndex);
        // Returns a copy because getGreetTopics filled a local vector; a pointer into it would
        // dangle as soon as this function returns.
        return topic != nullptr ? std::optional(*topic) : std::nullopt;
    }

    std::size_t RewardGroups()
    {
        const auto rewards = GMissions != nullptr ? GMissions->getRewards() : std::nullopt;
        // No host, no pending rewards and rewards without choice groups all read as 0, and
        // ValidGroup builds on that.
        return rewards ? rewards->mGroups : 0;
    }

    bool ValidGroup(int aGroup)
    {
        // True only with a host: without one the group count is 0, and no aGroup is both at least
        // 1 and at most 0. Callers rely on this to use GMissions without testing it again.
        return aGroup >= 1 && static_cast<std::size_t>(aGroup) <= RewardGroups();
    }

    bool ValidRewardItem(int aGroup, int aItem)
    {
        // The order matters: only a valid group makes GMissions non-null and aGroup - 1 a usable
        // index for the item count.
        return ValidGroup(aGroup) && aItem >= 1 &&
               static_cast<std::size_t>(aItem) <= GMissions->getRewardGroupItemCount(static_cast<std::size_t>(aGroup - 1));
    }

    // The integers of the table at aIndex (1 to its length); absent or nil:
    // none. False (with aError named) when it is another value or an element
    // is no number.
    bool ReadList(lua_State* aState, int aIndex, std::vector<std::int32_t>& aOut)
    {
        // A missing list leaves aOut empty and counts as success, which is what makes the list
        // arguments of crafting and research optional.
        if (lua_isnoneornil(aState, aIndex))
            return true;
        if (!lua_istable(aState, aIndex))
            return false;
        // Only positions 1 to the length are read, so {5, 7} gives 5 and 7, and named fields are
        // ignored. A nil hole within that length fails the number test below.
        const int length = static_cast<int>(lua_objlen(aState, aIndex));
        for (int i = 1; i <= length; ++i)
        {
            lua_rawgeti(aState, aIndex, i);
            // Unlike ReadInteger, this also accepts strings that Lua can convert, such as "12".
            // The value is read before the pop, since the slot is gone afterwards.
            const bool number = lua_isnumber(aState, -1) != 0;
            const lua_Integer value = number ? lua_tointeger(aState, -1) : 0;
            lua_pop(aState, 1);
            // Elements read so far stay in aOut, so a caller has to discard the list on false; the
            // callers here throw.
            if (!number)
                return false;
            aOut.push_back(static_cast<std::int32_t>(value));
        }
        return true;
    }

    // Argument aIndex as a truncated integer; false when it is no number.
    bool ReadInteger(lua_State* aState, int aIndex, std::int32_t& aOut)
    {
        // Compares the type itself, so a numeric string such as "12" is refused.
        if (lua_type(aState, aIndex) != LUA_TNUMBER)
            return false;
        const lua_Number value = lua_tonumber(aState, aIndex);
        // Tests the range before the cast, which would be undefined for values outside it. The
        // open bounds lie one beyond the limits because the cast truncates: 2147483647.5 still
        // fits as 2147483647, while 2147483648 is refused. Writing the test as a negation also
        // refuses NaN, for which each comparison is false.
        if (!(value > std::numeric_limits<std::int32_t>::min() - 1.0 && value < std::numeric_limits<std::int32_t>::max() + 1.0))
            return false;
        aOut = static_cast<std::int32_t>(value);
        return true;
    }

    // Turns the id of a held item into its type id, the form in which blueprints name components
    // and products. A missing host throws just like an unknown item, so callers may use GCrafting
    // without a test once this has returned.
    std::int32_t HeldItemType(std::int32_t aItemId, const char* aFunction)
    {
        const std::optional<std::int32_t> type = GCrafting != nullptr ? GCrafting->findItemType(aItemId) : std::nullopt;
        if (!type)
            throw std::runtime_error(std::string(aFunction) + "(): There is no item with the specified ID");
        return *type;
    }

    // The product's components (1-based product), null when the blueprint
    // has no record or no such product.
    const std::map<std::int32_t, std::int32_t>* ProductComponents(const DRX::RefCountedObj<ARV::Blueprint>& aBlueprint,
                                                                   int aProduct)
    {
        if (aBlueprint.get() == nullptr || aProduct < 1 ||
            static_cast<std::size_t>(aProduct) > aBlueprint->mComponentSets.size())
            return nullptr;
        // Each product has its own component set, mapping item type to required amount. The
        // pointer leads into the blueprint record, so the caller has to keep its reference while
        // using it.
        return &aBlueprint->mComponentSets[static_cast<std::size_t>(aProduct - 1)];
    }

    std::vector<ARVScriptCraftingHost::HeldItem> HeldItems()
    {
        return GCrafting != nullptr ? GCrafting->getHeldItems() : std::vector<ARVScriptCraftingHost::HeldItem>();
    }

    // The keys of every record the category's archives hold, in their order
    // (a key in two archives twice); none without the category.
    template <class T>
    std::vector<std::int32_t> ArchivedKeys()
    {
        std::vector<std::int32_t> keys;
        if (const auto* category = LibCategoryRegistry::findCategoryOf<T>())
            category->GetElementKeys(keys);
        return keys;
    }

    int ListOf(lua_State* aState, const std::vector<std::int32_t>& aIds)
    {
        lua_newtable(aState);
        for (std::size_t i = 0; i < aIds.size(); ++i)
        {
            lua_pushinteger(aState, aIds[i]);
            // The value just pushed is on top, so the list lies at -2; the call pops the value.
            // The ids {40, 12} become list[1] = 40 and list[2] = 12, and no ids give an empty
            // table, not nil.
            lua_rawseti(aState, -2, static_cast<int>(i + 1));
        }
        return lua_gettop(aState);
    }
}

void ARVScriptMissionHost::install(ARVScriptMissionHost* aHost)
{
    GMissions = aHost;
}

ARVScriptMissionHost* ARVScriptMissionHost::get()
{
    return GMissions;
}

void ARVScriptCraftingHost::install(ARVScriptCraftingHost* aHost)
{
    GCrafting = aHost;
}

ARVScriptCraftingHost* ARVScriptCraftingHost::get()
{
    return GCrafting;
}

namespace ARVScript
{
    int getMissionCount()
    {
        return GMissions != nullptr ? GMissions->getMissionCount() : 0;
    }

    void selectMission(int aIndex)
    {
        // A position below 1 reaches the host as -1, and one past the end is passed on unchecked,
        // so the host decides what both mean for the selection.
        if (GMissions != nullptr)
            GMissions->selectMission(Position(aIndex));
    }

    int getMissionInfo(lua_State* aState, int aIndex)
    {
        const int table = Table(aState);
        // The table already exists at this point, so an unknown position gives the script an empty
        // table rather than nil.
        const Mission* mission = GMissions != nullptr ? GMissions->getMission(Position(aIndex)) : nullptr;
        if (mission != nullptr)
            FillMission(aState, *mission);
        return table;
    }

    int getMissionStepCount()
    {
        // Counts the steps of the selected mission, and 0 without a selection, so a loop from 1 to
        // the count simply does not run.
        const Mission* mission = GMissions != nullptr ? GMissions->getSelectedMission() : nullptr;
        return mission != nullptr ? static_cast<int>(mission->mSteps.size()) : 0;
    }

    void selectMissionStep(int aIndex)
    {
        if (GMissions != nullptr)
            GMissions->selectStep(Position(aIndex));
    }

    int getMissionStepInfo(lua_State* aState, int aIndex)
    {
        const int table = Table(aState);
        const Mission* mission = GMissions != nullptr ? GMissions->getSelectedMission() : nullptr;
        // Steps are picked by position within the selected mission; selecting another mission
        // changes what the same index returns.
        const Mission::Step* step = mission != nullptr ? At(mission->mSteps, aIndex) : nullptr;
        if (step != nullptr)
        {
            SetString(aState, "displayText", step->mLogText);
            SetString(aState, "description", step->mDescription);
            SetInteger(aState, "difficulty", step->mDifficulty);
            SetInteger(aState, "rewardXP", step->mAwardXP);
            SetInteger(aState, "state", step->mStatus);
            // Times are kept by step id, not by position. The host is known to exist here, because
            // the step came from it.
            SetTimes(aState, GMissions->getStepTimes(step->mId));
        }
        return table;
    }

    int getMissionObjectiveCount()
    {
        // Goes through the selected step, one level below the mission, so a step has to be
        // selected before its objectives can be read.
        const Mission::Step* step = GMissions != nullptr ? GMissions->getSelectedStep() : nullptr;
        return step != nullptr ? static_cast<int>(step->mObjectives.size()) : 0;
    }

    void selectMissionObjective(int aIndex)
    {
        if (GMissions != nullptr)
            GMissions->selectObjective(Position(aIndex));
    }

    int getMissionObjectiveInfo(lua_State* aState, int aIndex)
    {
        const int table = Table(aState);
        const Mission::Step* step = GMissions != nullptr ? GMissions->getSelectedStep() : nullptr;
        const Mission::Objective* objective = step != nullptr ? At(step->mObjectives, aIndex) : nullptr;
        if (objective != nullptr)
        {
            SetString(aState, "displayText", objective->mLogText);
            SetString(aState, "description", objective->mDescription);
            SetInteger(aState, "difficulty", objective->mDifficulty);
            SetInteger(aState, "rewardXP", objective->mAwardXP);
            SetInteger(aState, "state", objective->mStatus);
            SetBoolean(aState, "hidden", objective->mHidden);
            // As with steps, the host is asked by the objective's own id rather than by the
            // script's position.
            SetTimes(aState, GMissions->getObjectiveTimes(objective->mId));
        }
        return table;
    }

    int getMissionTaskCount()
    {
        const Mission::Objective* objective = GMissions != nullptr ? GMissions->getSelectedObjective() : nullptr;
        return objective != nullptr ? static_cast<int>(objective->mTasks.size()) : 0;
    }

    int getMissionTaskInfo(lua_State* aState, int aIndex)
    {
        const int table = Table(aState);
        const Mission::Objective* objective = GMissions != nullptr ? GMissions->getSelectedObjective() : nullptr;
        const Mission::Task* task = objective != nullptr ? At(objective->mTasks, aIndex) : nullptr;
        // The state is the one field a task hands to scripts; a table without it means there is no
        // such task or no selected objective.
        if (task != nullptr)
            SetInteger(aState, "state", task->mStatus);
        return table;
    }

    void abandonMission(int aIndex)
    {
        if (GMissions != nullptr)
            GMissions->abandonMission(Position(aIndex));
    }

    void trackMission(int aIndex, int aTracked)
    {
        // The flag arrives as a number, and any value other than 0 turns tracking on.
        if (GMissions != nullptr)
            GMissions->trackMission(Position(aIndex), aTracked != 0);
    }

    int getMissionWithLowestTimeRemaining(lua_State* aState)
    {
        const int table = Table(aState);
        // An id of 0 stands for no mission, and a missing host gives the same value, so past the
        // test for 0 the host is known to exist.
        const std::int32_t id = GMissions != nullptr ? GMissions->getMissionWithLowestTimeRemaining() : 0;
        // There are three outcomes: a table with just id 0 when no mission qualifies, the full
        // mission fields when it is found, and an empty table when the host names an id it cannot
        // find.
        if (id == 0)
            SetInteger(aState, "id", 0);
        else if (const Mission* mission = GMissions->findMission(id))
            FillMission(aState, *mission);
        return table;
    }

    int getRewardGroupCount()
    {
        return static_cast<int>(RewardGroups());
    }

    int getRewardInfo(lua_State* aState)
    {
        const int table = Table(aState);
        const auto rewards = GMissions != nullptr ? GMissions->getRewards() : std::nullopt;
        // Without rewards the table stays empty, so a script can tell that case from a reward of 0
        // coins by the missing field.
        if (rewards)
        {
            SetInteger(aState, "coin", rewards->mCoin);
            SetInteger(aState, "xp", rewards->mXP);
            SetInteger(aState, "choiceGroups", static_cast<std::int64_t>(rewards->mGroups));
        }
        return table;
    }

    int getRewardGroupChoices(int aGroup)
    {
        // The group is checked before 1 is subtracted, because 0 - 1 as std::size_t would become a
        // huge index.
        return ValidGroup(aGroup) ? static_cast<int>(GMissions->getRewardGroupChoices(static_cast<std::size_t>(aGroup - 1)))
                                  : 0;
    }

    int getRewardGroupItemCount(int aGroup)
    {
        return ValidGroup(aGroup)
                   ? static_cast<int>(GMissions->getRewardGroupItemCount(static_cast<std::size_t>(aGroup - 1)))
                   : 0;
    }

    int getRewardGroupItemInfo(lua_State* aState, int aGroup, int aItem)
    {
        const int table = Table(aState);
        // Both positions are checked first and then converted, so group 2, item 1 asks the host
        // for indexes 1 and 0. The host may still answer null, which leaves the table empty.
        const DBInvItem* item = ValidRewardItem(aGroup, aItem)
                                    ? GMissions->getRewardItem(static_cast<std::size_t>(aGroup - 1),
                                                               static_cast<std::size_t>(aItem - 1))
                                    : nullptr;
        if (item != nullptr)
        {
            SetString(aState, "icon", item->mIconLocation);
            SetString(aState, "name", item->mName);
            SetInteger(aState, "id", item->mId);
        }
        return table;
    }

    void selectRewardItem(int aGroup, int aItem, bool aSelected)
    {
        // A bad group or item is dropped silently, so the host's choice stays as it was.
        if (ValidRewardItem(aGroup, aItem))
            GMissions->selectRewardItem(static_cast<std::size_t>(aGroup - 1), static_cast<std::size_t>(aItem - 1),
                                        aSelected);
    }

    void requestRewards()
    {
        // Sends nothing unless the host holds rewards at this moment.
        if (GMissions != nullptr && GMissions->getRewards())
            GMissions->requestRewards();
    }

    int getGreetTopicCount()
    {
        return GMissions != nullptr ? static_cast<int>(GMissions->getGreetTopics().size()) : 0;
    }

    std::string getGreetTopicText(int aIndex)
    {
        const auto topic = TopicAt(aIndex);
        // A topic can exist without a set, and its text is then empty. The text is wide in the
        // record and is narrowed for Lua.
        return topic && topic->mSet != nullptr ? DRX::narrow(topic->mSet->mTopicText) : std::string();
    }

    int getGreetTopicLevel(int aIndex)
    {
        const auto topic = TopicAt(aIndex);
        // -1 marks a missing topic; unlike the text, the level does not depend on the topic's set.
        return topic ? topic->mLevel : -1;
    }

    bool testGreetTopicFlag(int aIndex)
    {
        // Whether the topic's flag word has the bit of its own position.
        const auto topic = TopicAt(aIndex);
        // A shift by 32 or more is undefined for a 32-bit word, so positions above 32 are refused.
        // Positions below 1 never get this far, because TopicAt finds no topic for them.
        if (!topic || topic->mSet == nullptr || aIndex > 32)
            return false;
        const auto word = static_cast<std::uint32_t>(topic->mSet->mInteractionFlags);
        // Position 1 tests the lowest bit. With a flag word of 5, position 3 tests 1 << 2 = 4 and
        // gives true, while position 2 tests 2 and gives false.
        return (word & (1u << (aIndex - 1))) != 0;
    }

    void selectGreetChoice(int aIndex)
    {
        if (GMissions != nullptr)
            GMissions->selectGreetChoice(Position(aIndex));
    }

    std::string getDialogText()
    {
        const Dialog::Screen* screen = CurrentScreen();
        return screen != nullptr ? DRX::narrow(screen->mText) : std::string();
    }

    int getDialogType()
    {
        const Dialog* dialog = GMissions != nullptr ? GMissions->getCurrentDialog() : nullptr;
        // Going through an unsigned byte keeps real types within 0 to 255, so -1 can only mean
        // that there is no dialog.
        return dialog != nullptr ? static_cast<int>(static_cast<std::uint8_t>(dialog->mUIScreenType)) : -1;
    }

    int getDialogMissionFlags()
    {
        const Dialog* dialog = GMissions != nullptr ? GMissions->getCurrentDialog() : nullptr;
        return dialog != nullptr ? dialog->mMissionFlags : 0;
    }

    int getDialogButtonCount()
    {
        const Dialog::Screen* screen = CurrentScreen();
        return screen != nullptr ? static_cast<int>(screen->mButtons.size()) : 0;
    }

    int getDialogButtonType(int aIndex)
    {
        const Dialog::Button* button = CurrentButton(aIndex);
        return button != nullptr ? static_cast<int>(button->mType) : 0;
    }

    std::string getDialogButtonText(int aIndex)
    {
        const Dialog::Button* button = CurrentButton(aIndex);
        return button != nullptr ? DRX::narrow(button->mText) : std::string();
    }

    int getDialogIndex()
    {
        const Dialog* dialog = GMissions != nullptr ? GMissions->getCurrentDialog() : nullptr;
        // The stored page counts from 0 and the script's from 1, which leaves 0 free to mean no
        // dialog.
        return dialog != nullptr ? dialog->mPage + 1 : 0;
    }

    int getDialogMaxIndex()
    {
        const Dialog* dialog = GMissions != nullptr ? GMissions->getCurrentDialog() : nullptr;
        return dialog != nullptr ? static_cast<int>(dialog->mScreens.size()) : 0;
    }

    void moveDialogNext()
    {
        if (GMissions != nullptr)
            GMissions->moveDialogNext();
    }

    void moveDialogPrevious()
    {
        if (GMissions != nullptr)
            GMissions->moveDialogPrevious();
    }

    void selectDialogChoice(int aIndex)
    {
        if (GMissions != nullptr)
            GMissions->selectDialogChoice(Position(aIndex));
    }

    void resetDialog()
    {
        if (GMissions != nullptr)
            GMissions->resetDialog();
    }

    int getTutorialDialogPageCount(int aDialogId)
    {
        // Tutorial dialogs are addressed by id, independently of the current dialog, so no
        // position is converted.
        return GMissions != nullptr ? GMissions->getTutorialDialogPageCount(aDialogId) : 0;
    }

    std::string getTutorialDialogTopic(int aDialogId)
    {
        return GMissions != nullptr ? DRX::narrow(GMissions->getTutorialDialogTopic(aDialogId)) : std::string();
    }

    std::string getTutorialDialogPageText(int aDialogId, int aPage)
    {
        // The page number also goes to the host exactly as the script gave it, without the 1-based
        // conversion used for positions elsewhere.
        return GMissions != nullptr ? DRX::narrow(GMissions->getTutorialDialogPageText(aDialogId, aPage))
                                    : std::string();
    }

    void triggerTutorialDialogId(int aDialogId)
    {
        if (GMissions != nullptr)
            GMissions->triggerTutorialDialog(aDialogId);
    }

    int requestCraftBlueprintProductResults(lua_State* aState)
    {
        std::int32_t blueprint = 0;
        std::int32_t product = 0;
        std::vector<std::int32_t> items;
        std::vector<std::int32_t> lowerTier;
        // The arguments are checked from left to right and the last two may be left out. Wrong
        // types or a fifth argument throw before anything is sent.
        if (lua_gettop(aState) > 4 || !ReadInteger(aState, 1, blueprint) || !ReadInteger(aState, 2, product) ||
            !ReadList(aState, 3, items) || !ReadList(aState, 4, lowerTier))
            throw std::runtime_error("error in function 'requestCraftBlueprintProduct'.");
        try
        {
            // A product below 1 passes the argument check but sends nothing; testing it here also
            // keeps product - 1 from wrapping around in the cast.
            if (GCrafting != nullptr && product >= 1)
                GCrafting->requestCraft(blueprint, static_cast<std::size_t>(product - 1), items, lowerTier);
        }
        catch (const DRX::Exception&)
        {
            // Not held or not known: nothing is sent.
        }
        // The number of Lua results, not a stack index: the script receives nothing back, whether
        // or not a request went out.
        return 0;
    }

    int requestResearchResults(lua_State* aState)
    {
        std::int32_t item = 0;
        std::vector<std::int32_t> kickers;
        if (lua_gettop(aState) > 2 || !ReadInteger(aState, 1, item) || !ReadList(aState, 2, kickers))
            throw std::runtime_error("error in function 'requestResearch'.");
        // Unlike crafting, a missing host is an error here, as it cannot confirm the item. The
        // item is checked before the try block, so a bad item reaches the caller as an exception
        // while a refused kicker does not.
        if (GCrafting == nullptr || !GCrafting->findItemType(item))
            throw std::runtime_error("requestResearch(): There is no item in the specified slot");
        try
        {
            GCrafting->requestResearch(item, kickers);
        }
        catch (const DRX::Exception&)
        {
            // A kicker the player does not hold: nothing is sent.
        }
        return 0;
    }

    void requestReverseEngineer(int aItemId)
    {
        if (GCrafting == nullptr || !GCrafting->findItemType(aItemId))
            throw std::runtime_error("requestReverseEngineer(): There is no item in the specified slot");
        // Only DRX::Exception is swallowed, so a request the host refuses that way ends quietly;
        // the missing item above has already thrown.
        try
        {
            GCrafting->requestReverseEngineer(aItemId);
        }
        catch (const DRX::Exception&)
        {
        }
    }

    void requestSpendSciencePoint(int aDisciplineId)
    {
        if (GCrafting != nullptr)
            GCrafting->requestSpendSciencePoint(aDisciplineId);
    }

    int getKnownBlueprints(lua_State* aState, int aType)
    {
        // Without a host the script gets an empty list, so it can loop over the result without a
        // nil test.
        return ListOf(aState, GCrafting != nullptr ? GCrafting->getKnownBlueprints(aType) : std::vector<std::int32_t>());
    }

    int getKnownAlloyBlueprintUsing(int aItemId)
    {
        // This has to come first: it throws without a host, which is what allows the unguarded use
        // of GCrafting in the loop.
        const std::int32_t type = HeldItemType(aItemId, "getKnownAlloyBlueprintUsing");
        for (const std::int32_t id : GCrafting->getKnownBlueprints(8))
        {
            const auto blueprint = LibCategoryRegistry::getElement<ARV::Blueprint>(id);
            // Only the first component set is searched. Ids without a record or without any set
            // are skipped, and the first match in the host's order wins.
            if (blueprint.get() != nullptr && !blueprint->mComponentSets.empty() &&
                blueprint->mComponentSets.front().count(type) != 0)
                return id;
        }
        // 0 tells the script that no known blueprint matches.
        return 0;
    }

    int getKnownBlueprintProducing(int aType, int aItemId)
    {
        const std::int32_t type = HeldItemType(aItemId, "getKnownBlueprintProducing");
        for (const std::int32_t id : GCrafting->getKnownBlueprints(aType))
        {
            const auto blueprint = LibCategoryRegistry::getElement<ARV::Blueprint>(id);
            // Compares product and item by type, so any held item of the produced type finds the
            // blueprint, whichever single item the script named.
            if (blueprint.get() != nullptr && blueprint->mProductId == type)
                return id;
        }
        return 0;
    }

    int getBlueprintQuantity(int aBlueprintId, int aProduct)
    {
        // Kept in a local for the whole function, because components points into this record.
        const auto blueprint = LibCategoryRegistry::getElement<ARV::Blueprint>(aBlueprintId);
        const auto* components = ProductComponents(blueprint, aProduct);
        if (components == nullptr)
            return 0;
        const std::vector<ARVScriptCraftingHost::HeldItem> held = HeldItems();
        // Starts at the largest int so that the first limiting component sets the value. A product
        // whose components limit nothing keeps this number as its answer.
        std::int64_t quantity = std::numeric_limits<std::int32_t>::max();
        for (const auto& [type, required] : *components)
        {
            // A component that asks for none limits nothing.
            if (required <= 0)
                continue;
            // The same type can be held in several stacks, so all of them are added up, in 64 bits
            // so that large stacks do not overflow.
            std::int64_t total = 0;
            for (const auto& item : held)
                total += item.mTypeId == type ? item.mQuantity : 0;
            // The scarcest component decides. With 2 of A and 3 of B required, and 7 of A and 5 of
            // B held, A allows 7 / 2 = 3 and B allows 5 / 3 = 1, so the result is 1. A type not
            // held at all gives 0.
            quantity = std::min(quantity, total / required);
        }
        return static_cast<int>(std::max<std::int64_t>(0, quantity));
    }

    int getItemsForBlueprint(lua_State* aState, int aBlueprintId, int aProduct, int aCount)
    {
        const auto blueprint = LibCategoryRegistry::getElement<ARV::Blueprint>(aBlueprintId);
        const auto* components = ProductComponents(blueprint, aProduct);
        std::vector<std::int32_t> ids;
        if (components != nullptr)
        {
            const std::vector<ARVScriptCraftingHost::HeldItem> held = HeldItems();
            for (const auto& [type, required] : *components)
            {
                // Multiplied in 64 bits, as the product of two 32-bit numbers may not fit in 32. A
                // count or requirement of 0 or less selects no items for that component.
                std::int64_t needed = static_cast<std::int64_t>(aCount) * required;
                // Takes stacks in the host's order until the need is met. For a count of 3 at 2
                // each, 6 are needed: stacks of 4, 4 and 5 bring the need to 2 and then to -2, so
                // the first two are listed.
                for (auto item = held.begin(); needed > 0 && item != held.end(); ++item)
                {
                    if (item->mTypeId != type)
                        continue;
                    // Whole stacks are listed by item id, even when only part of one is needed. If
                    // too few are held, the list just holds what there is, so a script has to
                    // compare amounts itself. No id is added for two components, since each type
                    // occurs once in the map.
                    ids.push_back(item->mItemId);
                    needed -= item->mQuantity;
                }
            }
        }
        return ListOf(aState, ids);
    }

    int getBlueprintInfo(lua_State* aState, int aBlueprintId)
    {
        const int table = Table(aState);
        const auto blueprint = LibCategoryRegistry::getElement<ARV::Blueprint>(aBlueprintId);
        // An unknown id gives an empty table without "Sets", so scripts have to test a field
        // before they loop over the sets.
        if (blueprint.get() == nullptr)
            return table;
        SetInteger(aState, "ID", blueprint->mId);
        SetInteger(aState, "ProductID", blueprint->mProductId);
        SetInteger(aState, "ProductQuantity", blueprint->mQuantity);
        SetInteger(aState, "DisciplineID", blueprint->mDisciplineId);
        SetBoolean(aState, "IsAlloy", (blueprint->mBlueprintFlags & ARV::Blueprint::FlagAlloy) != 0);
        SetBoolean(aState, "RequiresElementary",
                   (blueprint->mBlueprintFlags & ARV::Blueprint::FlagRequiresElementaryComponents) != 0);
        // Builds the nested lists from the inside out, each new table on top of its parent.
        // Sets[2][1].ItemID is the item type of the first component of product 2, and set numbers
        // match the product numbers the other blueprint functions take.
        lua_newtable(aState);
        int set = 0;
        for (const auto& components : blueprint->mComponentSets)
        {
            lua_newtable(aState);
            int entry = 0;
            for (const auto& [itemType, quantity] : components)
            {
                lua_newtable(aState);
                SetInteger(aState, "ItemID", itemType);
                SetInteger(aState, "Quantity", quantity);
                // Stores the finished component in its set and pops it, so the set is on top again
                // for the next one. The counter is raised first, which makes the list start at 1.
                lua_rawseti(aState, -2, ++entry);
            }
            lua_rawseti(aState, -2, ++set);
        }
        // Pops the list and leaves the blueprint's table on top, at the index saved in table.
        lua_setfield(aState, -2, "Sets");
        return table;
    }

    int isCraftingAllowedResults(lua_State* aState)
    {
        std::int32_t type = 0;
        // The first argument has to be a number that fits an integer. The second may be absent,
        // nil or a number, and its value has no influence on the result.
        if (lua_gettop(aState) < 1 || lua_gettop(aState) > 2 || !ReadInteger(aState, 1, type) ||
            !(lua_isnoneornil(aState, 2) || lua_type(aState, 2) == LUA_TNUMBER))
            throw std::runtime_error("error in function 'isCraftingAllowed'.");
        const auto [items, entities] = GCrafting != nullptr ? GCrafting->isCraftTypeAllowed(type)
                                                            : std::pair<std::int32_t, std::int32_t>{0, 0};
        // Pushed in this order, so the script receives the item value first and the entity value
        // second; without a host both are 0.
        lua_pushinteger(aState, items);
        lua_pushinteger(aState, entities);
        return 2;
    }

    int getRacialParadigmLevel(int aParadigmId)
    {
        return GCrafting != nullptr ? GCrafting->getRacialParadigmLevel(aParadigmId) : 0;
    }

    int getDisciplineExpertise(int aDisciplineId)
    {
        return GCrafting != nullptr ? GCrafting->getDisciplineExpertise(aDisciplineId) : 0;
    }

    int getAppliedSciences(lua_State* aState)
    {
        // Reads the element library rather than the host, so the list is there even when no
        // crafting host is installed.
        return ListOf(aState, ArchivedKeys<ARV::AppliedScience>());
    }

    int getDisciplinesResults(lua_State* aState)
    {
        std::int32_t science = 0;
        // An absent or nil science leaves the variable at 0, which below means no filter.
        if (lua_gettop(aState) > 1 || !(lua_isnoneornil(aState, 1) || ReadInteger(aState, 1, science)))
            throw std::runtime_error("error in function 'getDisciplines'.");
        std::vector<std::int32_t> ids = ArchivedKeys<ARV::Discipline>();
        if (science != 0)
            std::erase_if(ids, [science](std::int32_t aId) {
                const auto discipline = LibCategoryRegistry::getElement<ARV::Discipline>(aId);
                // With a science given, disciplines of other sciences drop out, as do keys whose
                // record cannot be loaded. Without a filter the records are not opened, so such
                // keys stay in the list.
                return discipline.get() == nullptr || discipline->mAppliedScienceId != science;
            });
        ListOf(aState, ids);
        // ListOf returns a stack index, which is dropped here: this function has to report the
        // number of results, one list.
        return 1;
    }

    int getParadigms(lua_State* aState)
    {
        return ListOf(aState, ArchivedKeys<ARV::RacialParadigm>());
    }

    int getAppliedScienceInfo(lua_State* aState, int aId)
    {
        const int table = Table(aState);
        // An id without a record leaves the table empty, so a script can test "ID" to see whether
        // the science exists.
        if (const auto science = LibCategoryRegistry::getElement<ARV::AppliedScience>(aId); science.get() != nullptr)
        {
            SetInteger(aState, "ID", science->mId);
            SetString(aState, "Name", science->mName);
        }
        return table;
    }

    int getDisciplineInfo(lua_State* aState, int aId)
    {
        const int table = Table(aState);
        const auto discipline = LibCategoryRegistry::getElement<ARV::Discipline>(aId);
        if (discipline.get() == nullptr)
            return table;
        SetInteger(aState, "ID", discipline->mId);
        SetString(aState, "Name", discipline->mName);
        SetString(aState, "Icon", discipline->mIcon);
        SetInteger(aState, "Science", discipline->mAppliedScienceId);
        SetInteger(aState, "Paradigm", discipline->mRacialParadigmId);
        SetInteger(aState, "ParadigmLevel", discipline->mRacialParadigmLevel);
        SetInteger(aState, "TechLevel", discipline->mTechCompetency);
        SetInteger(aState, "Row", discipline->mRow);
        SetInteger(aState, "Column", discipline->mColumn);
        // The list of required disciplines is pushed above the table; the next call stores it as a
        // field and pops it, so the discipline's table is on top again.
        ListOf(aState, discipline->mRequiredDisciplines);
        lua_setfield(aState, -2, "PreReqs");
        return table;
    }

    int getRacialParadigmInfo(lua_State* aState, int aId)
    {
        const int table = Table(aState);
        // The record is held only while its fields are copied into the table, and an unknown id
        // again gives an empty table.
        if (const auto paradigm = LibCategoryRegistry::getElement<ARV::RacialParadigm>(aId); paradigm.get() != nullptr)
        {
            SetInteger(aState, "ID", paradigm->mId);
            SetString(aState, "Name", paradigm->mName);
        }
        return table;
    }
}
