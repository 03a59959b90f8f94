// The scripted player's mission (ScriptedPlayer.h): the mission giver
// stands behind the walk's end, so the player looks round for him first,
// dragging the view round the character with the mouse a part at a time and
// pressing Tab at each view until the target frame names him. Then he is
// asked, the topic chosen in his greeting, the dialog shot and the mission
// taken with its first answer (the journal's button shows once there is a
// mission), and the view dragged back as it stood. After the drone's fall
// and its loot: the bag looked at, the giver found and asked again, the
// first reward chosen, and the bag looked at once more for what arrived.
// While the world has no giver (being 2012), or the setting leaves the
// mission out, these steps are passed over, said once in the log.
#include "tools/autoplay/ScriptedPlayer.h"

#include "common/DRXString.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnViewport.h"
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

    // The look round: the view dragged round the character (the camera
    // turns 20 units of 65536 a pixel; turning with the keys leaves the view
    // where it is until the character walks), a part of the view's width at
    // a time so that nothing passes by unseen, Tab pressed at each view
    // (enough to go through the beings in it), within a whole turn and a
    // time.
    constexpr float LookStepPixels = 410.0f;
    constexpr float TurnPixels = 65536.0f / 20.0f;
    constexpr int TabsEachLook = 5;
    constexpr double LookRoundSeconds = 35.0;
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

    // Where a drag of the view starts: over the world, below the windows
    // at the top, above the chat; the drag goes LookStepPixels to the right.
    std::pair<float, float> DragFrom()
    {
        const FViewport* viewport = FViewport::Get();
        const float width = viewport != nullptr ? static_cast<float>(viewport->GetSizeX()) : 800.0f;
        const float height = viewport != nullptr ? static_cast<float>(viewport->GetSizeY()) : 600.0f;
        return {(width - LookStepPixels) / 2.0f, height * 0.45f};
    }

    void PressIUnlessShown()
    {
        if (!Driver::shows(Inventory))
            Driver::press(SDL_SCANCODE_I);
    }
}

// One look round and the turn back after it.
struct ScriptedPlayer::LookRound
{
    int tabs = 0;       // Tab presses at this view
    int steps = 0;      // drags so far, each LookStepPixels across
    double began = -1.0;
    double tabbedAt = 0.0;
};

void ScriptedPlayer::addLookRound(const std::shared_ptr<LookRound>& aLook)
{
    add("Looking round for the mission giver (the view dragged, Tab)",
        [this, aLook] {
            LookRound& look = *aLook;
            const double now = OS::Seconds();
            if (look.began < 0.0)
            {
                look.began = now;
                look.tabbedAt = now - TabEvery;
            }
            if (Targets(mMissionGiver) || now - look.began > LookRoundSeconds || look.steps * LookStepPixels > TurnPixels)
                return true;
            if (now - look.tabbedAt < TabEvery)
                return false;
            look.tabbedAt = now;
            if (look.tabs < TabsEachLook)
            {
                Driver::press(SDL_SCANCODE_TAB);
                ++look.tabs;
                return false;
            }
            // Nobody of that name in this view: the next part of the round.
            const auto [x, y] = DragFrom();
            Driver::dragAt(x, y, LookStepPixels, 0.0f);
            ++look.steps;
            look.tabs = 0;
            return false;
        },
        [this, aLook](std::string& aWhy) {
            if (!Targets(mMissionGiver))
            {
                aWhy = mMissionGiver + " did not come into view in a whole turn of the view round the character (" +
                       std::to_string(std::lround(OS::Seconds() - aLook->began)) + " s)";
                return false;
            }
            debugf("Autoplay", "The target frame shows %s after dragging the view %d pixels round",
                   Logged(mMissionGiver).c_str(), aLook->steps * static_cast<int>(LookStepPixels));
            return true;
        },
        2);
}

void ScriptedPlayer::addTurnBack(const std::shared_ptr<LookRound>& aLook)
{
    // The same drags the other way: the view stands where it stood, and
    // the steps after it see what they saw before.
    add("Turning the view back", {},
        [aLook](std::string&) {
            const auto [x, y] = DragFrom();
            for (int step = 0; step < aLook->steps; ++step)
                Driver::dragAt(x + LookStepPixels, y, -LookStepPixels, 0.0f);
            debugf("Autoplay", "The view is dragged back %d pixels", aLook->steps * static_cast<int>(LookStepPixels));
            return true;
        },
        2);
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
    addLookRound(look);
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
    addTurnBack(look);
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
    addLookRound(look);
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
    addTurnBack(look);
    skipFrom(first, [this] { return mMissionGiver.empty(); });
}
