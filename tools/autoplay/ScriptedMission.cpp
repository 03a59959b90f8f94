// The scripted player's mission (ScriptedPlayer.h): the mission giver
// targeted and asked, its topic chosen in the greeting, the mission taken
// with the dialog's first answer (the journal's button shows once there is
// a mission); after the drone's fall the giver asked again and the first
// reward chosen. While the world has no giver (being 2012), or the setting
// leaves the mission out, these steps are passed over, said once in the log.
// Not played through yet: the giver stands out of sight of the walk's end,
// so the targeting needs a look round first.
#include "tools/autoplay/ScriptedPlayer.h"

#include "common/DRXString.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "platform/engine/UnLog.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <string>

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
    const char* const Rewards = "RewardWindow";
    const char* const RewardRows = "RewardWindow/List";
    const char* const RewardChoose = "RewardWindow/Choose";

    // The giver's name as the world names it; empty without a giver.
    std::string GiverName()
    {
        const GameEntityManager* manager = GameEntityManager::Instance();
        const auto* giver = manager != nullptr ? dynamic_cast<const GameBeing*>(manager->getEntity(GiverId)) : nullptr;
        return giver != nullptr ? DRX::narrow(giver->getBeingName()) : std::string();
    }
}

void ScriptedPlayer::addMissionOfferSteps()
{
    add("Looking for the mission giver", {},
        [this](std::string&) {
            mMissionGiver = mSettings.mission ? GiverName() : std::string();
            if (!mSettings.mission)
                debugf("Autoplay", "The mission is passed over (AUTOPLAY_MISSION=1 plays it)");
            else if (mMissionGiver.empty())
                debugf("Autoplay", "No mission giver (being %d) in the world: the mission is passed over", GiverId);
            else
                debugf("Autoplay", "The mission giver is %s", Logged(mMissionGiver).c_str());
            return true;
        });
    const std::size_t first = mSteps.size();
    add("Targeting the mission giver (Tab)", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_TAB);
            return true;
        });
    add("The mission giver is the target", [this] { return Targets(mMissionGiver); },
        [](std::string&) { return true; }, 2, TabEvery, [] { Driver::press(SDL_SCANCODE_TAB); });
    addInteract("the mission giver");
    // A greeting lists its topics first; a dialog may open at once.
    add("The mission giver answers", [] { return Driver::shows(Greeting) || Driver::shows(Dialog); },
        [](std::string& aWhy) {
            if (!Driver::shows(Greeting))
                return true;
            for (const std::string& row : Driver::rows(GreetingRows))
                debugf("Autoplay", "The mission giver offers %s", Logged(row).c_str());
            return Driver::clickRow(GreetingRows, 0, aWhy) && Driver::click(GreetingChoose, aWhy);
        });
    add("Taking the mission", [] { return Driver::shows(Dialog); },
        [](std::string& aWhy) {
            debugf("Autoplay", "The dialog says: %s", Logged(Driver::text(DialogText)).c_str());
            return Driver::click(DialogAnswer, aWhy);
        });
    add("The mission is taken", [] { return Driver::shows(Journal); },
        [](std::string& aWhy) {
            debugf("Autoplay", "The mission journal's button shows");
            return !Driver::shows(Dialog) || Driver::click(DialogClose, aWhy);
        });
    skipFrom(first, [this] { return mMissionGiver.empty(); });
}

void ScriptedPlayer::addMissionRewardSteps()
{
    const std::size_t first = mSteps.size();
    add("Targeting the mission giver for the reward (Tab)", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_TAB);
            return true;
        });
    add("The mission giver is the target again", [this] { return Targets(mMissionGiver); },
        [](std::string&) { return true; }, 2, TabEvery, [] { Driver::press(SDL_SCANCODE_TAB); });
    addInteract("the mission giver for the reward");
    add("The reward chooser", [] { return Driver::shows(Rewards) && !Driver::rows(RewardRows).empty(); },
        [](std::string& aWhy) {
            for (const std::string& row : Driver::rows(RewardRows))
                debugf("Autoplay", "The reward chooser offers %s", Logged(row).c_str());
            return Driver::clickRow(RewardRows, 0, aWhy);
        },
        2, 2.0, [] {
            // A dialog before the rewards: its first answer goes on.
            if (Driver::shows(Dialog))
            {
                std::string why;
                Driver::click(DialogAnswer, why);
            }
        });
    add("Choosing the reward", [] { return Driver::selectedRow(RewardRows) == 0; },
        [](std::string& aWhy) { return Driver::click(RewardChoose, aWhy); });
    add("The reward is chosen", [] { return !Driver::shows(Rewards); },
        [](std::string&) {
            debugf("Autoplay", "The reward chooser closed");
            return true;
        });
    skipFrom(first, [this] { return mMissionGiver.empty(); });
}
