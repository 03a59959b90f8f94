// Script functions of the mission journal and tracker, the reward chooser,
// the greeting and dialog windows, the tutorial pop-ups and the crafting
// and science screens.
//
// The mission log, the dialog controller and crafting are gameplay features
// (a higher target): what these functions need of them goes through
// ARVScriptMissionHost and ARVScriptCraftingHost, which the start-up
// installs; without them the functions give their neutral results (0, -1,
// "", false, an empty table) and send nothing. Cooked records are read here
// from what the client holds, never asked of the server. Positions from Lua
// count from 1 unless a function says otherwise. Game thread only, inside a
// Lua call.
#pragma once

#include "cooked/CookedFeatureRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct lua_State;
class DBInvItem;

class ARVScriptMissionHost
{
public:
    struct Times
    {
        float mRemaining = 0.0f;
        float mTotal = 0.0f;
    };
    struct Rewards
    {
        std::uint32_t mCoin = 0;
        std::uint32_t mXP = 0;
        std::size_t mGroups = 0;
    };
    struct Topic
    {
        const InteractionSet* mSet = nullptr; // null until its record arrived
        std::int32_t mLevel = 0;
    };

    // The host stays the caller's; null removes it.
    static void install(ARVScriptMissionHost* aHost);
    static ARVScriptMissionHost* get();

    // Missions; positions from 0.
    virtual std::int32_t getMissionCount() const = 0;
    virtual const Mission* getMission(std::int32_t aIndex) const = 0;
    virtual const Mission* findMission(std::int32_t aMissionId) const = 0;
    virtual void selectMission(std::int32_t aIndex) = 0;
    virtual void selectStep(std::int32_t aIndex) = 0;
    virtual void selectObjective(std::int32_t aIndex) = 0;
    virtual const Mission* getSelectedMission() const = 0;
    virtual const Mission::Step* getSelectedStep() const = 0;
    virtual const Mission::Objective* getSelectedObjective() const = 0;
    virtual Times getMissionTimes(std::int32_t aMissionId) const = 0;
    virtual Times getStepTimes(std::int32_t aStepId) const = 0;
    virtual Times getObjectiveTimes(std::int32_t aObjectiveId) const = 0;
    virtual std::int32_t getMissionWithLowestTimeRemaining() const = 0;
    virtual void abandonMission(std::int32_t aIndex) = 0;
    virtual void trackMission(std::int32_t aIndex, bool aTracked) = 0;

    // The reward offer; none without one. Positions from 0.
    virtual std::optional<Rewards> getRewards() const = 0;
    virtual std::uint32_t getRewardGroupChoices(std::size_t aGroup) const = 0;
    virtual std::size_t getRewardGroupItemCount(std::size_t aGroup) const = 0;
    // Null until the item's record arrived, or outside the lists.
    virtual const DBInvItem* getRewardItem(std::size_t aGroup, std::size_t aItem) const = 0;
    virtual void selectRewardItem(std::size_t aGroup, std::size_t aItem, bool aSelected) = 0;
    virtual void requestRewards() = 0;

    // Greetings and the current dialog; positions from 0.
    virtual std::vector<Topic> getGreetTopics() const = 0;
    virtual void selectGreetChoice(std::int32_t aIndex) = 0;
    virtual const Dialog* getCurrentDialog() const = 0;
    virtual void moveDialogNext() = 0;
    virtual void moveDialogPrevious() = 0;
    virtual void selectDialogChoice(std::int32_t aIndex) = 0;
    virtual void resetDialog() = 0;

    // Tutorial dialogs by id; pages from 0.
    virtual std::int32_t getTutorialDialogPageCount(std::int32_t aDialogId) const = 0;
    virtual std::wstring getTutorialDialogTopic(std::int32_t aDialogId) const = 0;
    virtual std::wstring getTutorialDialogPageText(std::int32_t aDialogId, std::int32_t aPage) const = 0;
    virtual void triggerTutorialDialog(std::int32_t aDialogId) = 0;

protected:
    ~ARVScriptMissionHost() = default;
};

class ARVScriptCraftingHost
{
public:
    static void install(ARVScriptCraftingHost* aHost);
    static ARVScriptCraftingHost* get();

    // These throw DRX::Exception for a type other than 1, 2, 4 or 8.
    virtual std::vector<std::int32_t> getKnownBlueprints(std::int32_t aType) const = 0;
    virtual std::pair<std::int32_t, std::int32_t> isCraftTypeAllowed(std::int32_t aType) const = 0;
    virtual std::int32_t getRacialParadigmLevel(std::int32_t aParadigmId) const = 0;
    virtual std::int32_t getDisciplineExpertise(std::int32_t aDisciplineId) const = 0;
    // The type id of an item the player holds; none when it holds no such item.
    virtual std::optional<std::int32_t> findItemType(std::int32_t aItemId) const = 0;
    struct HeldItem
    {
        std::int32_t mItemId = 0;
        std::int32_t mTypeId = 0;
        std::int32_t mQuantity = 0;
    };
    // Every item the player holds, in inventory order.
    virtual std::vector<HeldItem> getHeldItems() const = 0;
    // These throw DRX::Exception when the request cannot be made.
    virtual void requestCraft(std::int32_t aBlueprintId, std::size_t aSetIndex, const std::vector<std::int32_t>& aItems,
                              const std::vector<std::int32_t>& aLowerTier) = 0;
    virtual void requestResearch(std::int32_t aItemId, const std::vector<std::int32_t>& aKickers) = 0;
    virtual void requestReverseEngineer(std::int32_t aItemId) = 0;
    virtual void requestSpendSciencePoint(std::int32_t aDisciplineId) = 0;

protected:
    ~ARVScriptCraftingHost() = default;
};

namespace ARVScript
{
    int getMissionCount();
    void selectMission(int aIndex);
    int getMissionInfo(lua_State* aState, int aIndex);
    int getMissionStepCount();
    void selectMissionStep(int aIndex);
    int getMissionStepInfo(lua_State* aState, int aIndex);
    int getMissionObjectiveCount();
    void selectMissionObjective(int aIndex);
    int getMissionObjectiveInfo(lua_State* aState, int aIndex);
    int getMissionTaskCount();
    int getMissionTaskInfo(lua_State* aState, int aIndex);
    void abandonMission(int aIndex);
    void trackMission(int aIndex, int aTracked);
    int getMissionWithLowestTimeRemaining(lua_State* aState);

    int getRewardGroupCount();
    int getRewardInfo(lua_State* aState);
    int getRewardGroupChoices(int aGroup);
    int getRewardGroupItemCount(int aGroup);
    int getRewardGroupItemInfo(lua_State* aState, int aGroup, int aItem);
    void selectRewardItem(int aGroup, int aItem, bool aSelected);
    void requestRewards();

    int getGreetTopicCount();
    std::string getGreetTopicText(int aIndex);
    int getGreetTopicLevel(int aIndex);
    bool testGreetTopicFlag(int aIndex);
    void selectGreetChoice(int aIndex);
    std::string getDialogText();
    int getDialogType();
    int getDialogMissionFlags();
    int getDialogButtonCount();
    int getDialogButtonType(int aIndex);
    std::string getDialogButtonText(int aIndex);
    int getDialogIndex();
    int getDialogMaxIndex();
    void moveDialogNext();
    void moveDialogPrevious();
    void selectDialogChoice(int aIndex);
    void resetDialog();

    int getTutorialDialogPageCount(int aDialogId);
    std::string getTutorialDialogTopic(int aDialogId);
    std::string getTutorialDialogPageText(int aDialogId, int aPage);
    void triggerTutorialDialogId(int aDialogId);

    // requestCraftBlueprintProduct(blueprint, product[, items[, lowerTier]])
    // and requestResearch(item[, kickers]): the lists are read off the stack.
    int requestCraftBlueprintProductResults(lua_State* aState);
    int requestResearchResults(lua_State* aState);
    void requestReverseEngineer(int aItemId);
    void requestSpendSciencePoint(int aDisciplineId);
    int getKnownBlueprints(lua_State* aState, int aType);
    int getKnownAlloyBlueprintUsing(int aItemId);
    int getKnownBlueprintProducing(int aType, int aItemId);
    // How often the product (1-based) can be made from what the player holds.
    int getBlueprintQuantity(int aBlueprintId, int aProduct);
    // The held items that cover aCount times the product's components.
    int getItemsForBlueprint(lua_State* aState, int aBlueprintId, int aProduct, int aCount);
    int getBlueprintInfo(lua_State* aState, int aBlueprintId);
    // isCraftingAllowed(type[, ignored]): the tool item and the machine entity.
    int isCraftingAllowedResults(lua_State* aState);
    int getRacialParadigmLevel(int aParadigmId);
    int getDisciplineExpertise(int aDisciplineId);
    // The ids of every record the client holds of the category, in archive
    // order; getDisciplines([science]) keeps those of one applied science (0:
    // all) and returns its number of results.
    int getAppliedSciences(lua_State* aState);
    int getDisciplinesResults(lua_State* aState);
    int getParadigms(lua_State* aState);
    int getAppliedScienceInfo(lua_State* aState, int aId);
    int getDisciplineInfo(lua_State* aState, int aId);
    int getRacialParadigmInfo(lua_State* aState, int aId);
}
