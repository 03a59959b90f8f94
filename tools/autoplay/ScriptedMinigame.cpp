// The scripted player's minigame (ScriptedPlayer.h): it looks round for the
// Crystal Console (ScriptedLookRound.cpp), asks it, calls Bea in
// for help from the start window and reads her answer there, presses Play,
// sees the minigame's own window on its movie, ends the game with the
// window's End game button, and turns the view back as it was, for the
// ring steps after it.
#include "tools/autoplay/ScriptedPlayer.h"

#include "platform/engine/UnLog.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <CEGUI/Window.h>

#include <memory>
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
    // What the console's game movie says as it starts (content/ui/Movies).
    const char* const MovieLine = "The crystal lattice hums.";
}

void ScriptedPlayer::addMinigameSteps()
{
    const auto look = std::make_shared<LookRound>();
    addLookRound(look, [] { return std::string(Console); });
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
            LogWindowArea(Game, "minigame");
            screenshot("Minigame", "the minigame's window");
            return true;
        },
        ScreenshotSettleFrames);
    add("Ending the minigame (End game)", {}, [](std::string& aWhy) { return Driver::click(GameEnd, aWhy); });
    add("The minigame window closed", [] { return !Driver::shows(Game); },
        [](std::string&) {
            debugf("Autoplay", "The minigame window is gone");
            return true;
        });
    // The view turned back as it turned, so that the ring steps find the
    // way they know.
    addTurnBack(look);
}
