// The scripted player's fight and training (ScriptedPlayer.h): the Training
// Drone targeted with Tab and shot with the action bar's key 1 until its
// health on the target frame reads 0, the cooldown bar under slot 1 and the
// effect under the player frame watched on the way; then the trainer
// farther ahead targeted, "/interact" typed, Power Strike trained in the
// trainer window, and used with key 2 on the practice dummy beside it.
#include "tools/autoplay/ScriptedPlayer.h"

#include "common/DRXLogText.h"
#include "platform/engine/UnLog.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <string>
#include <vector>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    const char* const TargetHealth = "TargetHealthText";
    const char* const PlayerEffects = "PlayerEffects";
    const char* const FirstSlot = "Slot0";
    const char* const SecondSlot = "Slot1";
    const char* const FirstCooldown = "CombatCooldown0";
    const char* const SecondCooldown = "CombatCooldown1";
    const char* const Trainer = "TrainerWindow";
    const char* const TrainerRows = "TrainerWindow/List";
    const char* const TrainerTrain = "TrainerWindow/Train";
    const char* const TrainerStatus = "TrainerWindow/Status";
    const char* const TrainerClose = "TrainerWindow/Close";

    const char* const Drone = "Training Drone";
    const char* const TrainerName = "Trainer Kell";
    const char* const Dummy = "Practice Dummy";
    const char* const Learned = "Power Strike";
    const char* const DeadDrone = "Health 0 / 100";
    // Seconds between two presses of a key that nothing answered yet: the
    // shot's cooldown is 3 seconds.
    constexpr double ShotEvery = 3.5;

    // The action bar's ten slot buttons as they read, " | " between them.
    std::string BarShows()
    {
        std::string shown;
        for (int slot = 0; slot < 10; ++slot)
            shown += (slot == 0 ? "" : " | ") + Logged(Driver::text("Slot" + std::to_string(slot)));
        return shown;
    }
}

void ScriptedPlayer::addCombatSteps(const std::function<void()>& aAfterTheFight)
{
    add("Targeting the Training Drone (Tab)", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_TAB);
            return true;
        });
    add("The Training Drone is the target", [] { return Targets(Drone); },
        [this](std::string&) {
            debugf("Autoplay", "The target frame shows %s: %s", Drone, Logged(Driver::text(TargetHealth)).c_str());
            CEGUI::Vector2f at;
            if (targetOnScreen(at))
                debugf("Autoplay", "The %s stands on the screen at (%d, %d)", Drone, static_cast<int>(at.d_x),
                       static_cast<int>(at.d_y));
            else
                debugf("Autoplay", "The %s stands behind the camera", Drone);
            return true;
        },
        2, TabEvery, [] { Driver::press(SDL_SCANCODE_TAB); });
    add("Shooting with the action bar's key 1",
        [] { return Driver::text(FirstSlot).rfind("1 Zat", 0) == 0; },
        [](std::string&) {
            debugf("Autoplay", "The action bar shows: %s", BarShows().c_str());
            debugf("Autoplay", "Slot 1 shows %s", Logged(Driver::text(FirstSlot)).c_str());
            Driver::press(SDL_SCANCODE_1);
            return true;
        });
    add("The cooldown runs under slot 1", [] { return Driver::shows(FirstCooldown); },
        [](std::string&) {
            debugf("Autoplay", "The cooldown bar under slot 1 shows");
            return true;
        });
    add("The effect shows under the player frame",
        [] { return Driver::text(PlayerEffects).find("Focused") != std::string::npos; },
        [this](std::string&) {
            debugf("Autoplay", "The player's effects: %s", Logged(Driver::text(PlayerEffects)).c_str());
            screenshot("Combat", "the fight");
            return true;
        },
        10);
    add("The Training Drone falls", [] { return Driver::text(TargetHealth) == DeadDrone; },
        [](std::string&) {
            debugf("Autoplay", "The target frame shows %s", DeadDrone);
            return true;
        },
        2, ShotEvery, [] {
            debugf("Autoplay", "The target frame shows %s", Logged(Driver::text(TargetHealth)).c_str());
            Driver::press(SDL_SCANCODE_1);
        });

    aAfterTheFight();

    // The trainer stands farther ahead: Tab, farther each time, finds it.
    addTargeting(TrainerName);
    addInteract(TrainerName);
    add("The trainer window",
        [] { return Driver::shows(Trainer) && RowWith(Driver::rows(TrainerRows), Learned) >= 0; },
        [](std::string& aWhy) {
            for (const std::string& row : Driver::rows(TrainerRows))
                debugf("Autoplay", "The trainer offers %s", Logged(row).c_str());
            const auto row = static_cast<std::size_t>(RowWith(Driver::rows(TrainerRows), Learned));
            return Driver::clickRow(TrainerRows, row, aWhy);
        });
    add("Training Power Strike",
        [] { return Driver::selectedRow(TrainerRows) == RowWith(Driver::rows(TrainerRows), Learned); },
        [](std::string& aWhy) { return Driver::click(TrainerTrain, aWhy); });
    add("Power Strike is learned",
        [] { return Driver::text(TrainerStatus).rfind("You learned", 0) == 0; },
        [](std::string& aWhy) {
            debugf("Autoplay", "The trainer window says: %s", Logged(Driver::text(TrainerStatus)).c_str());
            return Driver::click(TrainerClose, aWhy);
        });
    add("Targeting the practice dummy (Tab)", [] { return !Driver::shows(Trainer); },
        [](std::string&) {
            Driver::press(SDL_SCANCODE_TAB);
            return true;
        });
    add("The practice dummy is the target", [] { return Targets(Dummy); },
        [](std::string&) {
            debugf("Autoplay", "The target frame shows %s: %s", Dummy, Logged(Driver::text(TargetHealth)).c_str());
            return true;
        },
        2, TabEvery, [] { Driver::press(SDL_SCANCODE_TAB); });
    add("Striking with the action bar's key 2",
        [] { return Driver::text(SecondSlot).rfind("2 Pow", 0) == 0; },
        [](std::string&) {
            debugf("Autoplay", "Slot 2 shows %s", Logged(Driver::text(SecondSlot)).c_str());
            Driver::press(SDL_SCANCODE_2);
            return true;
        });
    add("The strike lands", [] { return Driver::shows(SecondCooldown) && Driver::text(TargetHealth) == "Health 465 / 500"; },
        [](std::string&) {
            debugf("Autoplay", "The target frame shows %s; the cooldown bar under slot 2 shows",
                   Logged(Driver::text(TargetHealth)).c_str());
            debugf("Autoplay", "The action bar now shows: %s", BarShows().c_str());
            return true;
        },
        2, ShotEvery, [] { Driver::press(SDL_SCANCODE_2); });
}
