/*
 * Reads the game's state for the scripted player's steps, and acts for them in two places: putting
 * the character somewhere and dragging the view. Lists, texts and window areas come through
 * InterfaceDriver, units through GameEntityManager and the script API. Nothing is kept between
 * calls, so a ready test that asks again in a later frame gets the state of that frame. When there
 * is nothing to find the lookups give -1, null, nullopt or an empty string, which callers have to
 * test for.
 */
#include "tools/autoplay/ScriptedLooks.h"

#include "common/DRXLogText.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityManager.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnLoadingScreen.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "player/AARVGamePawn.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "ui/script/ScriptUnitApi.h"

#include <CEGUI/Window.h>

#include <algorithm>
#include <cmath>

namespace ScriptedLooks
{
    std::string Logged(std::string_view aText) { return DRX::logText(aText); }

    // Plain substring search, case-sensitive: with the rows "Rex 10" and "Rex 1", the text "Rex 1"
    // finds row 0. An empty text matches the first row.
    std::ptrdiff_t RowWith(const std::vector<std::string>& aRows, const std::string& aText)
    {
        for (std::size_t row = 0; row < aRows.size(); ++row)
            if (aRows[row].find(aText) != std::string::npos)
                return static_cast<std::ptrdiff_t>(row);
        return -1;
    }

    bool Chosen(const char* aList, const std::string& aText)
    {
        const std::ptrdiff_t row = RowWith(InterfaceDriver::rows(aList), aText);
        // The text has to be found first, so that a -1 from RowWith is not compared as if it were
        // a row.
        return row >= 0 && InterfaceDriver::selectedRow(aList) == row;
    }

    bool Targets(const std::string& aName)
    {
        return InterfaceDriver::shows("TargetFrame") && InterfaceDriver::text("TargetName") == aName;
    }

    void LogWindowArea(const char* aWindow, const char* aWhat)
    {
        const CEGUI::Window* window = InterfaceDriver::find(aWindow);
        if (window == nullptr)
            return;
        // The unclipped rectangle gives the full size even when part of the window lies outside
        // the screen.
        const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
        debugf("Autoplay", "The %s window covers (%d, %d, %d, %d)", aWhat, static_cast<int>(area.d_min.d_x),
               static_cast<int>(area.d_min.d_y), static_cast<int>(area.getWidth()), static_cast<int>(area.getHeight()));
    }

    GameBeing* UnitBeing(std::int32_t aUnit)
    {
        const GameEntityManager* manager = GameEntityManager::Instance();
        // The cast gives null both for no entity and for an entity that is not a GameBeing.
        return manager != nullptr ? dynamic_cast<GameBeing*>(manager->getEntity(manager->findUnitEntityID(aUnit), true))
                                  : nullptr;
    }

    AARVGamePawn* UnitPawn(std::int32_t aUnit)
    {
        const GameBeing* being = UnitBeing(aUnit);
        return being != nullptr ? dynamic_cast<AARVGamePawn*>(being->getPawn()) : nullptr;
    }

    std::optional<FVector> CharacterAt()
    {
        if (!ARVScript::unitExists(GameEntityManager::UnitPlayer))
            return std::nullopt;
        return ARVScript::unitPosition(GameEntityManager::UnitPlayer);
    }

    bool PlaceCharacter(const FVector& aAt)
    {
        const GameEntityManager* manager = GameEntityManager::Instance();
        GameEntityBase* self =
            manager != nullptr ? manager->getEntity(manager->findUnitEntityID(GameEntityManager::UnitPlayer), true) : nullptr;
        APawn* pawn = self != nullptr ? self->getPawn() : nullptr;
        if (pawn == nullptr)
            return false;
        // Space, vehicle, rotation and physics are handed back unchanged, so just the place
        // differs. The velocity is cleared after the move, or the old motion would still be set at
        // the new place.
        self->setPosition(self->getSpaceId(), self->getVehicleId(), aAt, pawn->Rotation, pawn->Physics);
        pawn->Velocity = FVector();
        return true;
    }

    std::string CharacterPlace()
    {
        const std::optional<FVector> at = CharacterAt();
        if (!at)
            return {};
        return "(" + std::to_string(std::lround(at->X)) + ", " + std::to_string(std::lround(at->Y)) + ", " +
               std::to_string(std::lround(at->Z)) + ")";
    }

    std::string MapShown() { return GWorld != nullptr ? appToUTF8(GWorld->MapName) : std::string(); }

    bool Loading()
    {
        const ULoadingScreenManager* screen = GetGameLoadingScreen();
        return screen != nullptr && screen->bShown;
    }

    void DragView(float aPixels)
    {
        const FViewport* viewport = FViewport::Get();
        const float width = viewport != nullptr ? static_cast<float>(viewport->GetSizeX()) : 800.0f;
        const float height = viewport != nullptr ? static_cast<float>(viewport->GetSizeY()) : 600.0f;
        // Both directions cover the same centred strip. On a view 1024 wide, left is 307: +410
        // drags from 307 to 717, -410 from 717 back to 307. A request of 1000 is cut to 410, so a
        // longer turn takes several calls.
        const float pixels = std::clamp(aPixels, -ViewDragPixels, ViewDragPixels);
        const float left = (width - ViewDragPixels) / 2.0f;
        InterfaceDriver::dragAt(pixels > 0.0f ? left : left + ViewDragPixels, height * 0.45f, pixels, 0.0f);
    }
}
