// The scripted player's mission (ScriptedPlayer.h): the mission giver
// stands behind the walk's end, so the player looks round for him first,
// dragging the view round the character with the mouse a part at a time and
// pressing Tab at each view until the target frame names him. Then he is
// asked, the topic chosen in his greeting, the dialog shot and the mission
// taken with its first answer (the journal's button shows once there is a
// mission). He is walked up to before he is asked, and walked back from
// after. After the drone's fall and its loot: the bag looked at, the giver
// found, walked up to and asked again, the first reward chosen, and the
// bag looked at once more for what arrived.
// While the world has no giver (being 2012), or the setting leaves the
// mission out, these steps are passed over, said once in the log.
#include "tools/autoplay/ScriptedPlayer.h"

#include "common/DRXString.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "platform/engine/UnLog.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    // The sample world's mission giver.
    constexpr EntityID GiverId = 2012;
    const char* const Greeting = "GreetWindow";
    const char* const GreetingRows = "GreetWindow/List";
    const char* const GreetingChoose = "GreetWindow/Choose";
    const char* const Dialog = "DialogWindow";
    const char* const DialogText = "DialogWindow/Text";
    const char* const DialogAnswer = "DialogWindow/Button1";
    const char* const DialogClose = "DialogWindow/Close";
    const char* const Journal = "MissionJournalButton";
    const char* const Tracker = "MissionTracker";
    const char* const Rewards = "RewardWindow";
    const char* const RewardInfo = "RewardWindow/Info";
    const char* const RewardRows = "RewardWindow/List";
    const char* const RewardChoose = "RewardWindow/Choose";
    const char* const Inventory = "InventoryWindow";
    const char* const InventoryRows = "InventoryWindow/List";
    const char* const InventoryCash = "InventoryWindow/Cash";

    // Seconds before a key that shows a window is pressed again.
    constexpr double KeyAgainEvery = 3.0;

    // The giver's name as the world names it; empty without a giver.
    std::string GiverName()
    {
        const GameEntityManager* manager = GameEntityManager::Instance();
        const auto* giver = manager != nullptr ? dynamic_cast<const GameBeing*>(manager->getEntity(GiverId)) : nullptr;
        return giver != nullptr ? DRX::narrow(giver->getBeingName()) : std::string();
    }

    // The item a reward chooser's row names ("Combat Vest  (choose 1)").
    std::string RewardName(const std::string& aRow) { return aRow.substr(0, aRow.find("  (")); }

    // How many of the bag's rows ("Main 2: ...") hold aName.
    std::size_t InBag(const std::vector<std::string>& aRows, const std::string& aName)
    {
        std::size_t count = 0;
        for (const std::string& row : aRows)
            count += row.starts_with("Main") && row.find(aName) != std::string::npos ? 1 : 0;
        return count;
    }

    void PressIUnlessShown()
    {
        if (!Driver::shows(Inventory))
            Driver::press(SDL_SCANCODE_I);
    }
}

void ScriptedPlayer::addAskGiver(const std::string& aWhat)
{
    addInteract("the mission giver" + aWhat);
    // A greeting lists its topics first; a dialog may open at once.
    add("The mission giver answers" + aWhat, [] { return Driver::shows(Greeting) || Driver::shows(Dialog); },
        [](std::string& aWhy) {
            if (!Driver::shows(Greeting))
                return true;
            for (const std::string& row : Driver::rows(GreetingRows))
                debugf("Autoplay", "The mission giver offers %s", Logged(row).c_str());
            return Driver::clickRow(GreetingRows, 0, aWhy) && Driver::click(GreetingChoose, aWhy);
        });
}

void ScriptedPlayer::addMissionOfferSteps()
{
    add("Looking for the mission giver", {},
        [this](std::string&) {
            mMissionGiver = mSettings.mission ? GiverName() : std::string();
            if (!mSettings.mission)
                debugf("Autoplay", "The mission is left out (AUTOPLAY_MISSION=0)");
            else if (mMissionGiver.empty())
                debugf("Autoplay", "No mission giver (being %d) in the world: the mission is passed over", GiverId);
            else
                debugf("Autoplay", "The mission giver is %s", Logged(mMissionGiver).c_str());
            return true;
        });
    const std::size_t first = mSteps.size();
    const auto look = std::make_shared<LookRound>();
    addLookRound(look, [this] { return mMissionGiver; });
    addApproach([this] { return mMissionGiver; });
    addAskGiver("");
    add("The mission dialog", [] { return Driver::shows(Dialog) && !Driver::text(DialogText).empty(); },
        [this](std::string&) {
            debugf("Autoplay", "The dialog says: %s", Logged(Driver::text(DialogText)).c_str());
            debugf("Autoplay", "The dialog's first answer is %s", Logged(Driver::text(DialogAnswer)).c_str());
            LogWindowArea(Dialog, "dialog");
            screenshot("Dialog", "the mission dialog");
            return true;
        },
        ScreenshotSettleFrames);
    add("Taking the mission", {}, [](std::string& aWhy) { return Driver::click(DialogAnswer, aWhy); });
    add("The mission is taken", [] { return Driver::shows(Journal); },
        [](std::string& aWhy) {
            debugf("Autoplay", "The mission journal's button shows");
            if (Driver::shows(Tracker) && !Driver::text(Tracker).empty())
                debugf("Autoplay", "The mission tracker shows %s", Logged(Driver::text(Tracker)).c_str());
            return !Driver::shows(Dialog) || Driver::click(DialogClose, aWhy);
        });
    // The walk brought the view round behind the character: the walk back,
    // not a drag, sets it as it stood.
    addWalkBack();
    skipFrom(first, [this] { return mMissionGiver.empty(); });
}

void ScriptedPlayer::addMissionRewardSteps()
{
    const std::size_t first = mSteps.size();
    // The bag before the reward, to see what the reward brings.
    add("Looking into the bag before the reward (I)", {},
        [](std::string&) {
            PressIUnlessShown();
            return true;
        });
    add("The bag before the reward", [] { return Driver::shows(Inventory) && !Driver::rows(InventoryRows).empty(); },
        [this](std::string&) {
            mBagBefore = Driver::rows(InventoryRows);
            mBagCashBefore = Driver::text(InventoryCash);
            debugf("Autoplay", "Before the reward the inventory says %s", Logged(mBagCashBefore).c_str());
            Driver::press(SDL_SCANCODE_I);
            return true;
        },
        2, KeyAgainEvery, PressIUnlessShown);
    const auto look = std::make_shared<LookRound>();
    addLookRound(look, [this] { return mMissionGiver; });
    addApproach([this] { return mMissionGiver; });
    addAskGiver(" for the reward");
    add("Claiming the reward",
        [] { return Driver::shows(Dialog) && !Driver::text(DialogText).empty() && Driver::shows(DialogAnswer); },
        [](std::string& aWhy) {
            debugf("Autoplay", "The dialog says: %s", Logged(Driver::text(DialogText)).c_str());
            debugf("Autoplay", "The dialog's first answer is %s", Logged(Driver::text(DialogAnswer)).c_str());
            return Driver::click(DialogAnswer, aWhy);
        });
    add("The reward chooser", [] { return Driver::shows(Rewards) && !Driver::rows(RewardRows).empty(); },
        [this](std::string& aWhy) {
            debugf("Autoplay", "The reward chooser says %s", Logged(Driver::text(RewardInfo)).c_str());
            const std::vector<std::string> rows = Driver::rows(RewardRows);
            for (const std::string& row : rows)
                debugf("Autoplay", "The reward chooser offers %s", Logged(row).c_str());
            mRewardChosen = RewardName(rows.front());
            return Driver::clickRow(RewardRows, 0, aWhy);
        });
    add("Choosing the reward", [] { return Driver::selectedRow(RewardRows) == 0; },
        [](std::string& aWhy) { return Driver::click(RewardChoose, aWhy); });
    add("The reward is chosen", [] { return !Driver::shows(Rewards); },
        [](std::string&) {
            debugf("Autoplay", "The reward chooser closed");
            Driver::press(SDL_SCANCODE_I);
            return true;
        });
    // What arrived: one more of the chosen item in the bag, and the cash.
    add("The reward arrives",
        [this] {
            return Driver::shows(Inventory) &&
                   InBag(Driver::rows(InventoryRows), mRewardChosen) > InBag(mBagBefore, mRewardChosen) &&
                   Driver::text(InventoryCash) != mBagCashBefore;
        },
        [this](std::string&) {
            for (const std::string& row : Driver::rows(InventoryRows))
                if (InBag({row}, mRewardChosen) > 0 && std::find(mBagBefore.begin(), mBagBefore.end(), row) == mBagBefore.end())
                    debugf("Autoplay", "The reward is in the bag: %s", Logged(row).c_str());
            debugf("Autoplay", "After the reward the inventory says %s", Logged(Driver::text(InventoryCash)).c_str());
            Driver::press(SDL_SCANCODE_I);
            return true;
        },
        2, KeyAgainEvery, PressIUnlessShown);
    add("The inventory closed after the reward", [] { return !Driver::shows(Inventory); },
        [](std::string&) { return true; });
    addWalkBack();
    skipFrom(first, [this] { return mMissionGiver.empty(); });
}
