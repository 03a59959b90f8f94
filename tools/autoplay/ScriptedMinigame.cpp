// The scripted player's minigame (ScriptedPlayer.h): it looks round for the
// Crystal Console (Tab round the beings in sight, and the view turned on by
// a drag across the world while the console is not among them: the camera
// follows the character's facing only as it walks), asks it, calls Bea in
// for help from the start window and reads her answer there, presses Play,
// sees the minigame's own window on its movie, ends the game with the
// window's End game button, and turns the view back as it was, for the
// ring steps after it.
#include "tools/autoplay/ScriptedPlayer.h"

#include "entities/GameEntityManager.h"
#include "platform/engine/UnLog.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"
#include "ui/script/ScriptUnitApi.h"

#include <CEGUI/Window.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    const char* const Console = "Crystal Console";
    const char* const Helper = "Bea";
    const char* const Start = "MinigameStart";
    const char* const StartText = "MinigameStart/Text";
    const char* const StartHelpers = "MinigameStart/Helpers";
    const char* const StartCall = "MinigameStart/Call";
    const char* const StartStatus = "MinigameStart/Status";
    const char* const StartPlay = "MinigameStart/Play";
    const char* const Game = "MinigameWindow";
    const char* const GameTitle = "MinigameWindow/Title";
    const char* const GameText = "MinigameWindow/Text";
    const char* const GameEnd = "MinigameWindow/End";
    const char* const ChatOutput = "ChatOutput";
    // The HUD's sheet over the world (it passes the mouse on): a drag
    // across it turns the view.
    const char* const World = "HUD";
    // What the console's game movie says as it starts (content/ui/Movies).
    const char* const MovieLine = "The crystal lattice hums.";

    // Seconds between presses of Tab while looking round.
    constexpr double TabEvery = 0.4;
    // Presses of Tab at one view at most (the beings in sight, gone round
    // once, say when to turn on before that).
    constexpr int TabsAtAView = 12;
    // Pixels of one drag across the world, and the drags of a whole look
    // round: a twelfth of a turn each at the camera's 20 units a pixel
    // (65536 a turn).
    constexpr float DragPixels = 273.0f;
    constexpr int DragsAtMost = 12;

    // The look round: Tab round the beings in sight, then the view
    // turned on by a drag.
    struct LookRound
    {
        int drags = 0;
        int tabs = 0;              // presses at this view
        float lastDistance = 0.0f; // of the target after the last press
        double tabbedAt = 0.0;
        std::string why; // a drag that could not be made
    };

    // Engine units from the character to its target; 0 without one.
    float TargetDistance()
    {
        const std::optional<FVector> at = CharacterAt();
        if (!at || !ARVScript::unitExists(GameEntityManager::UnitTarget))
            return 0.0f;
        return (ARVScript::unitPosition(GameEntityManager::UnitTarget) - *at).Size2D();
    }

    // Escape clears the target, so that Tab begins at the nearest being in
    // sight.
    void ClearTarget(LookRound& aLook)
    {
        if (ARVScript::unitExists(GameEntityManager::UnitTarget))
            Driver::press(SDL_SCANCODE_ESCAPE);
        aLook.tabs = 0;
        aLook.lastDistance = 0.0f;
        aLook.tabbedAt = OS::Seconds();
    }

    void LogArea(const char* aWhat, const char* aWindow)
    {
        if (const CEGUI::Window* window = Driver::find(aWindow))
        {
            const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
            debugf("Autoplay", "%s covers (%d, %d, %d, %d)", aWhat, static_cast<int>(area.d_min.d_x),
                   static_cast<int>(area.d_min.d_y), static_cast<int>(area.getWidth()), static_cast<int>(area.getHeight()));
        }
    }
}

void ScriptedPlayer::addMinigameSteps()
{
    const auto look = std::make_shared<LookRound>();
    add("Looking round for the " + std::string(Console) + " (Tab)", {},
        [look](std::string&) {
            *look = LookRound{};
            ClearTarget(*look);
            return true;
        });
    // Tab goes round the beings in sight; when none is the console, a drag
    // across the world turns the view on, and Tab goes round again.
    add(std::string(Console) + " is the target",
        [look] {
            if (Targets(Console))
                return true;
            const double now = OS::Seconds();
            if (now - look->tabbedAt < TabEvery)
                return false;
            // From no target Tab goes to the nearest being, then each time
            // to the next further off, and from the furthest back to the
            // nearest: a target no further than the last one has gone
            // round them all.
            const float distance = TargetDistance();
            const bool round = look->tabs > 0 && distance <= look->lastDistance + 1.0f;
            if (round || look->tabs >= TabsAtAView)
            {
                if (look->drags >= DragsAtMost)
                    return true;
                debugf("Autoplay", "No %s in sight; turning the view (a drag across the world)", Console);
                if (!Driver::drag(World, DragPixels, 0.0f, look->why))
                    return true;
                ++look->drags;
                ClearTarget(*look);
                return false;
            }
            look->lastDistance = distance;
            look->tabbedAt = now;
            ++look->tabs;
            Driver::press(SDL_SCANCODE_TAB);
            return false;
        },
        [look](std::string& aWhy) {
            if (!Targets(Console))
            {
                aWhy = look->why.empty() ? std::string("no ") + Console + " in sight after looking round" : look->why;
                return false;
            }
            debugf("Autoplay", "The target frame shows %s, the view turned %d times", Console, look->drags);
            return true;
        });
    addInteract(Console);
    add("The minigame start window",
        [] { return Driver::shows(Start) && RowWith(Driver::rows(StartHelpers), Helper) >= 0; },
        [](std::string& aWhy) {
            debugf("Autoplay", "The minigame start window offers %s", Logged(Driver::text(StartText)).c_str());
            for (const std::string& row : Driver::rows(StartHelpers))
                debugf("Autoplay", "The minigame start window lists the helper %s", Logged(row).c_str());
            const auto row = static_cast<std::size_t>(RowWith(Driver::rows(StartHelpers), Helper));
            return Driver::clickRow(StartHelpers, row, aWhy);
        });
    add(std::string("Calling ") + Helper + " in for help", [] { return Chosen(StartHelpers, Helper); },
        [](std::string& aWhy) { return Driver::click(StartCall, aWhy); });
    // The status line says the call went out, then the helper's answer.
    add(std::string(Helper) + " answers the call",
        [] {
            const std::string status = Driver::text(StartStatus);
            return !status.empty() && status.rfind("Calling ", 0) != 0;
        },
        [](std::string& aWhy) {
            const std::string status = Driver::text(StartStatus);
            debugf("Autoplay", "The minigame start window says: %s", Logged(status).c_str());
            if (status.rfind(std::string(Helper) + " accepted", 0) != 0)
            {
                aWhy = std::string(Helper) + " did not come to help";
                return false;
            }
            return Driver::click(StartPlay, aWhy);
        });
    add("The minigame window",
        [] {
            return Driver::shows(Game) && !Driver::text(GameTitle).empty() &&
                   Driver::text(ChatOutput).find(MovieLine) != std::string::npos;
        },
        [this](std::string&) {
            debugf("Autoplay", "The minigame start window is %s", Driver::shows(Start) ? "still open" : "closed");
            debugf("Autoplay", "The minigame window shows %s: %s", Logged(Driver::text(GameTitle)).c_str(),
                   Logged(Driver::text(GameText)).c_str());
            debugf("Autoplay", "The game's movie says in the chat: %s", MovieLine);
            LogArea("The minigame window", Game);
            screenshot("Minigame", "the minigame's window");
            return true;
        },
        ScreenshotSettleFrames);
    add("Ending the minigame (End game)", {}, [](std::string& aWhy) { return Driver::click(GameEnd, aWhy); });
    add("The minigame window closed", [] { return !Driver::shows(Game); },
        [look](std::string& aWhy) {
            debugf("Autoplay", "The minigame window is gone");
            // The view turned back as it turned, so that the ring steps
            // find the way they know.
            for (; look->drags > 0; --look->drags)
                if (!Driver::drag(World, -DragPixels, 0.0f, aWhy))
                    return false;
            debugf("Autoplay", "The view is turned back");
            return true;
        });
}
