// What the scripted player reads off the screen, shared by its step files
// (ScriptedPlayer.h): rows of a list, the target frame's name, where the
// character stands as the interface's scripts read it, and the map it is in.
// Game thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AARVGamePawn;
class GameBeing;

namespace ScriptedLooks
{
    // The sample world's being the session targets first and fights.
    inline constexpr const char* Drone = "Training Drone";

    // A text for the log: bytes that are no UTF-8 shown escaped.
    std::string Logged(std::string_view aText);
    // The first row of aRows that holds aText (a row may carry more: a
    // level, a price); -1 when none does.
    std::ptrdiff_t RowWith(const std::vector<std::string>& aRows, const std::string& aText);
    // The list aList's selected row is its first that holds aText.
    bool Chosen(const char* aList, const std::string& aText);
    // The target frame shows and names aName.
    bool Targets(const std::string& aName);
    // Logs where the window aWindow stands on the screen, "The <aWhat>
    // window covers (x, y, width, height)": what a comparison of a shot of
    // it looks at. Nothing while it does not exist.
    void LogWindowArea(const char* aWindow, const char* aWhat);
    // The being of the script API's unit aUnit (GameEntityManager's units),
    // and its pawn; null without one.
    GameBeing* UnitBeing(std::int32_t aUnit);
    AARVGamePawn* UnitPawn(std::int32_t aUnit);
    // The played character's place in engine units, as the script API's
    // player unit gives it; none while there is no player unit.
    std::optional<FVector> CharacterAt();
    // Puts the played character's pawn at aAt, at rest, keeping its facing;
    // false without a pawn.
    bool PlaceCharacter(const FVector& aAt);
    // That place in whole units, "(x, y, z)"; empty without a player unit.
    std::string CharacterPlace();
    // The map the world shows ("Maps/Sample"); empty before the first.
    std::string MapShown();
    // The loading screen covers the world.
    bool Loading();

    // The view dragged round the character with the mouse: the camera turns
    // 20 units of 65536 a pixel (turning with the keys leaves the view where
    // it is until the character walks). A drag goes at most ViewDragPixels,
    // over the world, below the windows at the top, above the chat; to the
    // right for aPixels above 0.
    inline constexpr float ViewDragPixels = 410.0f;
    inline constexpr float TurnPixels = 65536.0f / 20.0f;
    void DragView(float aPixels);
}
