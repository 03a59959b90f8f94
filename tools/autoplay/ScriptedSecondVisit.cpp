// The scripted player's second visit (ScriptedPlayer.h). Before the first
// log-off it stays in the world for two purge intervals (AUTOPLAY_COLLECTIONS)
// and until the engine has collected garbage twice since it entered: the
// first collection frees what nothing reports, the second would follow a
// reference left to it. After the log-off the character list still highlights the character
// played, and Play takes it into the world again as it is: the action bar's
// slot 1 holds the first ability, the ability book lists what it knows (the
// abilities trained too), the inventory shows the vest still worn, the
// minimap marks the beings around, and the Training Drone, found by looking
// round, takes key 1's shot. Then it logs off again and signs off.
#include "tools/autoplay/ScriptedPlayer.h"

#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObject.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    const char* const Characters = "CharacterSelectWindow";
    const char* const CharacterRows = "Characters/List";
    const char* const CharacterPlay = "Characters/Play";
    const char* const CharacterSignOff = "Characters/Back";
    const char* const Hud = "HUD";
    const char* const PlayerName = "PlayerName";
    const char* const ChatInput = "ChatInput";
    const char* const FirstSlot = "Slot0";
    const char* const Book = "AbilityBook";
    const char* const BookRows = "AbilityBook/List";
    const char* const TargetHealth = "TargetHealthText";
    const char* const Inventory = "InventoryWindow";
    const char* const InventoryRows = "InventoryWindow/List";
    // What the first visit trained and put on, kept for the second.
    const char* const TrainedAbilities[] = {"Power Strike", "Shock Field"};
    const char* const WornVest = "Chest 1: Combat Vest";
    // The minimap's marks: windows "Minimap/Blip1" up to its count (Minimap.lua).
    constexpr int MinimapMarks = 16;
    // Seconds between shots nothing answered: the shot's cooldown is 3 s.
    constexpr double ShotEvery = 3.5;

    // [Engine.Engine] TimeBetweenPurgingPendingKillObjects, seconds; the
    // engine's default when unset; 0 or less: it never collects.
    double PurgeInterval()
    {
        float seconds = 60.0f;
        if (GConfig != nullptr)
            GConfig->GetFloat(L"Engine.Engine", L"TimeBetweenPurgingPendingKillObjects", seconds, GEngineIni);
        return seconds;
    }

    int MarksShown()
    {
        int shown = 0;
        for (int mark = 1; mark <= MinimapMarks; ++mark)
            shown += Driver::shows("Minimap/Blip" + std::to_string(mark)) ? 1 : 0;
        return shown;
    }

    std::string Joined(const std::vector<std::string>& aRows)
    {
        std::string joined;
        for (const std::string& row : aRows)
            joined += (joined.empty() ? "" : " | ") + Logged(row);
        return joined;
    }
}

void ScriptedPlayer::addStayForCollections()
{
    const auto wanted = [this] { return static_cast<std::uint32_t>(mSettings.collections); };
    add("Staying in the world for " + std::to_string(mSettings.collections) + " garbage collections",
        // As many purge intervals as collections, and the collections: the
        // purge's clock started with the engine, and travels collect too.
        [this, wanted] {
            return PurgeInterval() <= 0.0 || (UObject::GetGarbageCollectionCount() >= mCollectionsAtEntry + wanted() &&
                                              OS::Seconds() - mEnteredAt >= wanted() * PurgeInterval());
        },
        [this](std::string&) {
            if (PurgeInterval() <= 0.0)
                debugf("Autoplay", "The engine never collects garbage (no purge interval)");
            else
                debugf("Autoplay", "The engine collected garbage %u times in the world, in %.0f s",
                       UObject::GetGarbageCollectionCount() - mCollectionsAtEntry, OS::Seconds() - mEnteredAt);
            return true;
        });
    // Until the intervals from the entry are over, and a step's time more
    // for a slow frame: counted, as every time-out, from the step's start.
    mSteps.back().timeout = [this] {
        return mEnteredAt + mSettings.collections * PurgeInterval() + mSettings.stepTimeout - mStepStartedAt;
    };
    mSteps.back().skip = [this] { return mSettings.collections == 0; };
}

void ScriptedPlayer::addSecondVisitSteps()
{
    add("Playing the highlighted character again",
        [this] { return Driver::shows(Characters) && RowWith(Driver::rows(CharacterRows), mSettings.character) >= 0; },
        [this](std::string& aWhy) {
            const std::ptrdiff_t highlighted = Driver::selectedRow(CharacterRows);
            const std::vector<std::string> rows = Driver::rows(CharacterRows);
            if (highlighted < 0 || highlighted != RowWith(rows, mSettings.character))
            {
                aWhy = "the character list does not highlight " + Logged(mSettings.character);
                return false;
            }
            debugf("Autoplay", "The character list highlights %s",
                   Logged(rows[static_cast<std::size_t>(highlighted)]).c_str());
            return Driver::click(CharacterPlay, aWhy);
        },
        5);
    add("In the world again",
        [this] {
            return Driver::shows(Hud) && Driver::text(PlayerName).find(mSettings.character) != std::string::npos;
        },
        [this](std::string&) {
            mSignedIn = true;
            debugf("Autoplay", "In the world again as %s", Logged(Driver::text(PlayerName)).c_str());
            return true;
        });
    add("The action bar again", [] { return Driver::text(FirstSlot).rfind("1 SB", 0) == 0; },
        [](std::string&) {
            debugf("Autoplay", "After entering again slot 1 shows %s", Logged(Driver::text(FirstSlot)).c_str());
            Driver::press(SDL_SCANCODE_P);
            return true;
        });
    add("The ability book again", [] { return Driver::shows(Book) && !Driver::rows(BookRows).empty(); },
        [](std::string& aWhy) {
            const std::vector<std::string> rows = Driver::rows(BookRows);
            debugf("Autoplay", "After entering again the ability book lists %s", Joined(rows).c_str());
            for (const char* trained : TrainedAbilities)
                if (RowWith(rows, trained) < 0)
                {
                    aWhy = std::string("the ability book lost ") + trained + ", trained in the first visit";
                    return false;
                }
            Driver::press(SDL_SCANCODE_P);
            return true;
        },
        2, 2.0, [] { Driver::press(SDL_SCANCODE_P); });
    // The vest put on in the first visit is still worn.
    add("Opening the inventory again (I)", [] { return !Driver::shows(Book); },
        [](std::string&) {
            Driver::press(SDL_SCANCODE_I);
            return true;
        });
    add("The vest still worn", [] { return Driver::shows(Inventory) && !Driver::rows(InventoryRows).empty(); },
        [](std::string& aWhy) {
            const std::vector<std::string> rows = Driver::rows(InventoryRows);
            debugf("Autoplay", "After entering again the inventory shows %s", Joined(rows).c_str());
            if (RowWith(rows, WornVest) < 0)
            {
                aWhy = std::string("the inventory shows no ") + WornVest + " worn in the first visit";
                return false;
            }
            Driver::press(SDL_SCANCODE_I);
            return true;
        },
        2, 2.0, [] { Driver::press(SDL_SCANCODE_I); });
    // The drones and the people about: more than one mark.
    add("The minimap's marks again", [] { return !Driver::shows(Inventory) && MarksShown() > 1; },
        [](std::string&) {
            debugf("Autoplay", "After entering again the minimap shows %d marks", MarksShown());
            return true;
        });
    // The entry faces where the last visit looked: the view is dragged
    // round until the drone shows.
    addLookRound(std::make_shared<LookRound>(), [] { return std::string(Drone); });
    auto before = std::make_shared<std::string>();
    add("Shooting the Training Drone with key 1 again", {},
        [before](std::string&) {
            *before = Driver::text(TargetHealth);
            debugf("Autoplay", "The target frame shows %s again: %s", Drone, Logged(*before).c_str());
            Driver::press(SDL_SCANCODE_1);
            return true;
        });
    add("Key 1's shot lands again", [before] { return Targets(Drone) && Driver::text(TargetHealth) != *before; },
        [](std::string&) {
            debugf("Autoplay", "After the shot the target frame shows %s", Logged(Driver::text(TargetHealth)).c_str());
            return true;
        },
        2, ShotEvery, [] { Driver::press(SDL_SCANCODE_1); });
    add("Logging off again", [] { return Driver::shows(ChatInput); },
        [this](std::string& aWhy) {
            if (!fill(ChatInput, "/logoff", aWhy))
                return false;
            Driver::press(SDL_SCANCODE_RETURN);
            mSignedIn = false;
            return true;
        });
    add("Back at the character list again",
        [this] { return Driver::shows(Characters) && RowWith(Driver::rows(CharacterRows), mSettings.character) >= 0; },
        [this](std::string& aWhy) {
            debugf("Autoplay", "Back at the character list; signing off");
            mSignedIn = false; // signing off shows the sign-in screen on purpose
            return Driver::click(CharacterSignOff, aWhy);
        },
        5);
}
