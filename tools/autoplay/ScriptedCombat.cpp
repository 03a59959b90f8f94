// The scripted player's fight and training (ScriptedPlayer.h): the Training
// Drone targeted with Tab and shot with the action bar's key 1 until its
// health on the target frame reads 0, the cooldown bar under slot 1 and the
// effect under the player frame watched on the way; then the trainer
// farther ahead targeted and walked up to, "/interact" typed, Power Strike
// and Shock Field trained in the trainer window, Power Strike used with key
// 2 on the practice dummy beside it (walked up to), and Shock Field aimed at
// the ground with key 3: its reticule lies under the pointer until the click
// lets it go; then the walk back.
#include "tools/autoplay/ScriptedPlayer.h"

#include "common/DRXLogText.h"
#include "entities/EntityManager.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityManager.h"
#include "entities/localplayer/LocalPlayer.h"
#include "entities/localplayer/UARVGroundTarget.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnDecalComponent.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorldRenderer.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    // Names the Driver looks windows up by. Slots and cooldown bars count from 0 while the keys
    // count from 1, so Slot0 and CombatCooldown0 belong to key 1, and Slot2 and CombatCooldown2 to
    // key 3.
    const char* const TargetHealth = "TargetHealthText";
    const char* const PlayerEffects = "PlayerEffects";
    const char* const FirstSlot = "Slot0";
    const char* const SecondSlot = "Slot1";
    const char* const FirstCooldown = "CombatCooldown0";
    const char* const SecondCooldown = "CombatCooldown1";
    const char* const ThirdSlot = "Slot2";
    const char* const ThirdCooldown = "CombatCooldown2";
    const char* const TrainerPanel = "TrainerWindow";
    const char* const TrainerRows = "TrainerWindow/List";
    const char* const TrainerTrain = "TrainerWindow/Train";
    const char* const TrainerStatus = "TrainerWindow/Status";
    const char* const TrainerClose = "TrainerWindow/Close";

    const char* const TrainerName = "Trainer Kell";
    const char* const Dummy = "Practice Dummy";
    // Serves both as the text searched for in the trainer's rows and as part of the expected
    // status line, so it has to match the wording of both.
    const char* const Learned = "Power Strike";
    const char* const GroundAimed = "Shock Field";
    // Compared with the whole health text, so the drone's maximum of 100 is part of the match: a
    // drone with another maximum would never count as fallen.
    const char* const DeadDrone = "Health 0 / 100";
    // Seconds between two presses of a key that nothing answered yet: the
    // shot's cooldown is 3 seconds.
    constexpr double ShotEvery = 3.5;

    // How many of aOutline's lines the last drawn frame holds.
    std::size_t LinesDrawn(const std::vector<FWorldLine>& aOutline)
    {
        // Both ends must be equal exactly and in the same order, with no tolerance, so a line
        // counts only if it reached the draw list unchanged. Every outline line is looked for
        // among all drawn ones, and an empty outline gives 0.
        const auto& drawn = appGetLastWorldDrawList().Lines;
        return static_cast<std::size_t>(std::count_if(aOutline.begin(), aOutline.end(), [&](const FWorldLine& aLine) {
            return std::any_of(drawn.begin(), drawn.end(), [&](const FWorldLine& aOther) {
                return aOther.Start == aLine.Start && aOther.End == aLine.End;
            });
        }));
    }

    // The ground target's reticule while it is shown in the world, else null.
    const UARVDynamicDecal* ShownReticule()
    {
        // Any link of this chain may be missing, and the cast of a null player is null too, so
        // each step tests the one before it.
        auto* local = dynamic_cast<GameLocalPlayer*>(GameEntityManager::GetInstance().getLocalPlayer());
        const UARVGroundTarget* target = local != nullptr ? local->hosts().targeting().getGroundTarget() : nullptr;
        const UARVDynamicDecal* decal = target != nullptr ? target->GetDecal() : nullptr;
        // A decal that exists is not enough: it must be attached and have an attachee, whose
        // Location the reticule step reads.
        return decal != nullptr && decal->IsAttached() && decal->CurrentAttachee != nullptr ? decal : nullptr;
    }

    // The action bar's ten slot buttons as they read, " | " between them.
    std::string BarShows()
    {
        std::string shown;
        // The separator goes before each slot but the first, so an empty slot still keeps its
        // place in the logged line.
        for (int slot = 0; slot < 10; ++slot)
            shown += (slot == 0 ? "" : " | ") + Logged(Driver::text("Slot" + std::to_string(slot)));
        return shown;
    }
}

// Adds the steps in the order they are to be played, and that order matters: the fight leaves the
// drone fallen and targeted, the training fills the slots that keys 2 and 3 use, and Shock Field
// comes last before the walk back. The lambdas read the windows when they run, not while the list
// is built.
void ScriptedPlayer::addCombatSteps(const std::function<void()>& aAfterTheFight)
{
    add("Targeting the Training Drone (Tab)", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_TAB);
            return true;
        });
    // One Tab may pick another target, so Tab is pressed again every TabEvery seconds until the
    // drone is the target.
    add("The Training Drone is the target", [] { return Targets(Drone); },
        [this](std::string&) {
            debugf("Autoplay", "The target frame shows %s: %s", Drone, Logged(Driver::text(TargetHealth)).c_str());
            CEGUI::Vector2f at;
            // A false return leaves no usable position in at, so the log then says only that the
            // target is behind the camera.
            if (targetOnScreen(at))
                debugf("Autoplay", "The %s stands on the screen at (%d, %d)", Drone, static_cast<int>(at.d_x),
                       static_cast<int>(at.d_y));
            else
                debugf("Autoplay", "The %s stands behind the camera", Drone);
            return true;
        },
        2, TabEvery, [] { Driver::press(SDL_SCANCODE_TAB); });
    // rfind with position 0 is a prefix test: the slot's text must begin with "1 SB", and whatever
    // follows is ignored.
    add("Shooting with the action bar's key 1",
        [] { return Driver::text(FirstSlot).rfind("1 SB", 0) == 0; },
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
    // The first shot was fired two steps earlier; this step repeats it until the health text reads
    // 0. ShotEvery, 3.5 seconds, is longer than the 3 second cooldown, so a repeat does not fall
    // into the cooldown of the shot before.
    add("The Training Drone falls", [] { return Driver::text(TargetHealth) == DeadDrone; },
        [](std::string&) {
            debugf("Autoplay", "The target frame shows %s", DeadDrone);
            return true;
        },
        2, ShotEvery, [] {
            debugf("Autoplay", "The target frame shows %s", Logged(Driver::text(TargetHealth)).c_str());
            Driver::press(SDL_SCANCODE_1);
        });

    // Called now, while the steps are being added, not when the drone falls: whatever steps the
    // caller adds here take their place between the fight and the trainer.
    aAfterTheFight();

    // The trainer stands farther ahead: Tab, farther each time, finds it;
    // the character walks up to it to ask.
    addTargeting(TrainerName);
    addTargetPortraitSteps(TrainerName, "TrainerTarget");
    addApproach(TrainerName);
    addInteract(TrainerName);
    // Waits for the row as well as the window, since the list may fill later. The action relies on
    // it: RowWith gives a negative number for a missing row, which the cast to size_t would turn
    // into a huge index.
    add("The trainer window",
        [] { return Driver::shows(TrainerPanel) && RowWith(Driver::rows(TrainerRows), Learned) >= 0; },
        [](std::string& aWhy) {
            for (const std::string& row : Driver::rows(TrainerRows))
                debugf("Autoplay", "The trainer offers %s", Logged(row).c_str());
            const auto row = static_cast<std::size_t>(RowWith(Driver::rows(TrainerRows), Learned));
            return Driver::clickRow(TrainerRows, row, aWhy);
        });
    // Train is clicked only once the list shows the wanted row as selected. The row is looked up
    // by its text each time, so its position may change between steps.
    add("Training Power Strike",
        [] { return Driver::selectedRow(TrainerRows) == RowWith(Driver::rows(TrainerRows), Learned); },
        [](std::string& aWhy) { return Driver::click(TrainerTrain, aWhy); });
    // The whole status line has to match, full stop included: "You learned Power Strike."
    add("Power Strike is learned",
        [] { return Driver::text(TrainerStatus) == std::string("You learned ") + Learned + "."; },
        [](std::string& aWhy) {
            debugf("Autoplay", "The trainer window says: %s", Logged(Driver::text(TrainerStatus)).c_str());
            // Looked up afresh, as the rows may differ after the first training, and tested before
            // the cast because no earlier condition has asked for this row.
            const std::ptrdiff_t row = RowWith(Driver::rows(TrainerRows), GroundAimed);
            if (row < 0)
            {
                aWhy = "the trainer does not offer Shock Field";
                return false;
            }
            return Driver::clickRow(TrainerRows, static_cast<std::size_t>(row), aWhy);
        });
    add("Training Shock Field",
        [] { return Driver::selectedRow(TrainerRows) == RowWith(Driver::rows(TrainerRows), GroundAimed); },
        [](std::string& aWhy) { return Driver::click(TrainerTrain, aWhy); });
    // The status line may still hold the message for Power Strike; the ability's name in the
    // expected text keeps that one from passing for this.
    add("Shock Field is learned",
        [] { return Driver::text(TrainerStatus) == std::string("You learned ") + GroundAimed + "."; },
        [](std::string& aWhy) {
            debugf("Autoplay", "The trainer window says: %s", Logged(Driver::text(TrainerStatus)).c_str());
            return Driver::click(TrainerClose, aWhy);
        });
    // The trainer window must be gone before Tab is pressed.
    add("Targeting the practice dummy (Tab)", [] { return !Driver::shows(TrainerPanel); },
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
    // Power Strike is a blow: the dummy within its reach.
    addApproach(Dummy);
    add("Striking with the action bar's key 2",
        [] { return Driver::text(SecondSlot).rfind("2 PS", 0) == 0; },
        [](std::string&) {
            debugf("Autoplay", "Slot 2 shows %s", Logged(Driver::text(SecondSlot)).c_str());
            Driver::press(SDL_SCANCODE_2);
            return true;
        });
    // Needs the running cooldown and the exact health at the same moment: the dummy starts at 500
    // and one strike takes 35, which leaves 465.
    add("The strike lands", [] { return Driver::shows(SecondCooldown) && Driver::text(TargetHealth) == "Health 465 / 500"; },
        [](std::string&) {
            debugf("Autoplay", "The target frame shows %s; the cooldown bar under slot 2 shows",
                   Logged(Driver::text(TargetHealth)).c_str());
            debugf("Autoplay", "The action bar now shows: %s", BarShows().c_str());
            return true;
        },
        2, ShotEvery, [] { Driver::press(SDL_SCANCODE_2); });

    // Shock Field aims at the ground: its reticule follows the pointer
    // (left where the trainer window's button was) within its range.
    add("Aiming Shock Field with the action bar's key 3",
        [] { return Driver::text(ThirdSlot).rfind("3 SF", 0) == 0; },
        [](std::string&) {
            debugf("Autoplay", "Slot 3 shows %s", Logged(Driver::text(ThirdSlot)).c_str());
            Driver::press(SDL_SCANCODE_3);
            return true;
        });
    // The action follows ShownReticule() without a null test, so it depends on this condition
    // still holding when it runs.
    add("The reticule lies on the ground", [] { return ShownReticule() != nullptr; },
        [](std::string& aWhy) {
            const FVector& at = ShownReticule()->CurrentAttachee->Location;
            const GameEntityBase* character = EntityManager::FindControlledEntity();
            const APawn* pawn = character != nullptr ? character->getPawn() : nullptr;
            if (pawn == nullptr)
            {
                aWhy = "the character has no pawn";
                return false;
            }
            // Distance along the ground, height left out: 300 units in X and 400 in Y give 500,
            // whatever the difference in Z.
            const float across = std::hypot(at.X - pawn->Location.X, at.Y - pawn->Location.Y);
            std::vector<FWorldLine> outline;
            // Without a component the outline stays empty and the log reads 0 of 0 lines.
            if (const UDecalComponent* decal = ShownReticule()->GetComponent())
                decal->GetDynamicLines(outline);
            debugf("Autoplay", "The ground target's reticule lies at (%.0f, %.0f, %.0f), %.0f units from the character",
                   at.X, at.Y, at.Z, across);
            debugf("Autoplay", "The frame drew %zu of the reticule's %zu outline lines", LinesDrawn(outline),
                   outline.size());
            return true;
        },
        2);
    // The click that releases the ability is this step's repeated action, so it is made again
    // until the cooldown bar shows.
    add("Shock Field lands where the click lets it go", [] { return Driver::shows(ThirdCooldown); },
        [](std::string&) {
            debugf("Autoplay", "The reticule is %s; the cooldown bar under slot 3 shows",
                   ShownReticule() != nullptr ? "still shown" : "gone");
            return true;
        },
        2, ShotEvery, [] {
            const FViewport* viewport = FViewport::Get();
            // The point is half way across and 40 percent down, a little above the middle: (640,
            // 288) in a 1280 by 720 viewport. Without a viewport the click is left out for that
            // turn.
            if (viewport != nullptr)
                Driver::clickAt(static_cast<float>(viewport->GetSizeX()) * 0.5f,
                                static_cast<float>(viewport->GetSizeY()) * 0.4f);
        });
    // Comes before the walk back so that the field is looked for while the character still stands
    // where it cast it.
    addShockFieldShot();
    addWalkBack();
}
