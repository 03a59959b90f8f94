#include "tools/autoedit/TerrainSteps.h"

#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxLevelViewport.h"
#include "editor/terrain/QuadSelectionIds.h"
#include "editor/terrain/TerrainEditMode.h"
#include "editor/terrain/TerrainEditor.h"
#include "editor/terrain/TerrainQuadSelectTool.h"
#include "editor/terrain/TerrainSelActor.h"
#include "editor/terrain/TerrainToolButtons.h"
#include "editor/terrain/WxTerrainEditor.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnTerrain.h"
#include "tools/autoedit/SaveWatch.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <memory>
#include <optional>

namespace Autoedit
{
    namespace
    {
        // The drag's moves, one a tick: the editor applies the stroke on
        // its own ticks, so the button stays down over several of them.
        constexpr int StrokeMoves = 8;
        // Where the strokes go, in cells of the origin chunk's terrain from
        // its south-west corner: the selected patch lies this far east of
        // the west border, along these rows; the paste goes on the border.
        // The editor's opening camera looks east along the border's
        // southern part: these rows are on the screen.
        constexpr float SelectColumn = 15.0f;
        constexpr float FirstRow = 2.0f;
        constexpr float LastRow = 18.0f;
        constexpr float PasteRow = 10.0f;
        // The gradient's points: between the border and the selected patch,
        // so that its band does not lie on the selection's mesh.
        constexpr float GradientColumn = 7.0f;
        const wchar_t* const OriginTerrain = L"Terrain_00000000A";
        const wchar_t* const WestTerrain = L"Terrain_ffff0000A";

        ATerrain* FindTerrain(const wchar_t* aName)
        {
            for (ATerrain* terrain : FEdModeTerrainEditing::WorldTerrains())
                if (terrain->GetName() == aName)
                    return terrain;
            return nullptr;
        }

        FEdModeTerrainEditing* TerrainMode(WxEditorFrame& aFrame)
        {
            return dynamic_cast<FEdModeTerrainEditing*>(aFrame.GetEditor().CurrentMode);
        }

        // The heights of a terrain's vertex column, bottom row first.
        std::string Column(const ATerrain& aTerrain, std::int32_t aX)
        {
            std::string heights;
            for (std::int32_t y = 0; y < aTerrain.NumVerticesY; ++y)
                heights += (y == 0 ? "" : ",") + std::to_string(aTerrain.GetHeight(aX, y));
            return heights;
        }

        // The origin chunk's west column and the west chunk's east one: the
        // same vertices of the shared border.
        bool BorderColumns(std::string& aOrigin, std::string& aWest, std::string& aWhy)
        {
            const ATerrain* origin = FindTerrain(OriginTerrain);
            const ATerrain* west = FindTerrain(WestTerrain);
            if (origin == nullptr || west == nullptr || origin->NumVerticesX < 2 || west->NumVerticesX < 2)
            {
                aWhy = "the world has no terrain of chunk 00000000 or ffff0000";
                return false;
            }
            aOrigin = Column(*origin, 0);
            aWest = Column(*west, west->NumVerticesX - 1);
            return true;
        }

        // A point of the origin terrain's surface, aColumn and aRow in cells.
        std::optional<FVector> Surface(float aColumn, float aRow)
        {
            const ATerrain* terrain = FindTerrain(OriginTerrain);
            if (terrain == nullptr)
                return std::nullopt;
            FVector at(terrain->Location.X + aColumn * terrain->DrawScale * terrain->DrawScale3D.X,
                       terrain->Location.Y + aRow * terrain->DrawScale * terrain->DrawScale3D.Y, 0.0f);
            if (!terrain->GetHeightAt(at.X, at.Y, at.Z))
                return std::nullopt;
            return at;
        }

        // A button of the terrain panel clicked where it shows; done by aDone.
        FStep PanelButton(const std::string& aName, std::int32_t aCommand, std::function<bool(WxEditorFrame&)> aDone)
        {
            return {aName,
                    [aCommand, aDone, clicked = false](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        if (!clicked)
                        {
                            WxTerrainEditor* panel = WxTerrainEditor::Get();
                            wxWindow* button =
                                panel == nullptr ? nullptr : panel->FindWindow(WxTerrainEditor::WindowIdOf(aCommand));
                            if (button == nullptr || !button->IsShownOnScreen() || !button->IsEnabled())
                                return Check(false, aWhy, "the terrain panel shows no such button");
                            Input().ClickWindow(*button);
                            clicked = true;
                            return EStep::Waiting;
                        }
                        aWhy = "the button's effect never came";
                        return aDone(aFrame) ? EStep::Done : EStep::Waiting;
                    },
                    false};
        }

        // A Ctrl + drag in the level viewport over the origin terrain from
        // (aColumn, aFromRow) to (aColumn, aToRow), one move a tick; done
        // once the stroke has ended and aDone holds.
        FStep Stroke(const std::string& aName, float aColumn, float aFromRow, float aToRow,
                     std::function<bool()> aBegin, std::function<bool()> aDone)
        {
            struct FState
            {
                int Phase = 0;
                wxPoint From;
                wxPoint To;
            };
            return {aName, [aColumn, aFromRow, aToRow, aBegin, aDone,
                            state = FState()](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        WxLevelViewport& viewport = *aFrame.GetLevelViewport();
                        if (state.Phase == 0)
                        {
                            const std::optional<FVector> from = Surface(aColumn, aFromRow);
                            const std::optional<FVector> to = Surface(aColumn, aToRow);
                            wxPoint fromPixel;
                            wxPoint toPixel;
                            if (!from || !to || !ViewportPixel(viewport, *from, fromPixel) ||
                                !ViewportPixel(viewport, *to, toPixel))
                                return Check(false, aWhy, "the camera does not show the border of chunk 00000000");
                            state.From = FWindowInput::ScreenOf(viewport, fromPixel);
                            state.To = FWindowInput::ScreenOf(viewport, toPixel);
                            // The panel is a window of its own, over the frame.
                            if (const WxTerrainEditor* panel = WxTerrainEditor::Get();
                                panel != nullptr && (panel->GetScreenRect().Contains(state.From) ||
                                                     panel->GetScreenRect().Contains(state.To)))
                                return Check(false, aWhy, "the terrain panel covers the stroke's place");
                            if (!aBegin())
                                return Check(false, aWhy, "the stroke cannot begin");
                            Input().Press(state.From, wxMOD_CONTROL);
                        }
                        else if (state.Phase <= StrokeMoves)
                            Input().MoveTo(state.From + (state.To - state.From) * state.Phase / StrokeMoves);
                        else if (state.Phase == StrokeMoves + 1)
                            Input().Release(wxMOD_CONTROL);
                        else
                        {
                            aWhy = "the stroke left no effect";
                            const FEdModeTerrainEditing* mode = TerrainMode(aFrame);
                            return mode != nullptr && !mode->IsStroking() && aDone() ? EStep::Done : EStep::Waiting;
                        }
                        ++state.Phase;
                        return EStep::Waiting;
                    }};
        }

        std::int32_t QuadSelectCommand()
        {
            const auto* names = std::begin(TerrainToolButtonNames);
            const auto* found = std::find_if(names, std::end(TerrainToolButtonNames), [](const wchar_t* aName) {
                return std::wcscmp(aName, FModeTool_TerrainQuadSelect::GetName()) == 0;
            });
            return FirstTerrainToolId + static_cast<std::int32_t>(found - names);
        }

        // Tools > Terrain Editing: the mode, its panel opened or raised.
        FStep PanelShown(const std::string& aName)
        {
            FStep step = MenuEntry(aName, IDM_MODE_TERRAIN_EDITING, [](WxEditorFrame&) {
                return WxTerrainEditor::Get() != nullptr && WxTerrainEditor::Get()->IsShownOnScreen();
            });
            step.bShot = false;
            return step;
        }

        const AARV_TerrainSelStaticMeshActor* Selection()
        {
            return GetQuadSelectionActor();
        }

        // A shortcut typed with the level viewport focused (as the stroke
        // left it), then waited for by aDone.
        FStep Shortcut(const std::string& aName, int aKey, int aModifiers, std::function<bool()> aDone)
        {
            return {aName, [aKey, aModifiers, aDone, typed = false](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        if (!typed)
                        {
                            WxLevelViewport* viewport = aFrame.GetLevelViewport();
                            if (viewport == nullptr || !viewport->HasFocus())
                                return Check(false, aWhy, "the level viewport does not have the keyboard");
                            Input().Key(aKey, aModifiers);
                            typed = true;
                            return EStep::Waiting;
                        }
                        aWhy = "the shortcut's effect never came";
                        return aDone() ? EStep::Done : EStep::Waiting;
                    }};
        }

        // The border's column of the origin chunk is aHeights (and the west
        // chunk's shared one the same).
        std::function<bool()> BorderIs(std::shared_ptr<std::string> aHeights)
        {
            return [aHeights] {
                std::string origin;
                std::string west;
                std::string why;
                return BorderColumns(origin, west, why) && origin == *aHeights && west == *aHeights;
            };
        }

        // A Shift + click of aButton in the level viewport on the origin
        // terrain at (aColumn, aRow) cells; then waited for by aDone.
        FStep ShiftClick(const std::string& aName, float aColumn, float aRow, int aButton, std::function<bool(WxEditorFrame&)> aDone)
        {
            return {aName, [aColumn, aRow, aButton, aDone, clicked = false](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        if (!clicked)
                        {
                            WxLevelViewport& viewport = *aFrame.GetLevelViewport();
                            const std::optional<FVector> at = Surface(aColumn, aRow);
                            wxPoint pixel;
                            if (!at || !ViewportPixel(viewport, *at, pixel))
                                return Check(false, aWhy, "the camera does not show the place to click");
                            const wxPoint screen = FWindowInput::ScreenOf(viewport, pixel);
                            if (const WxTerrainEditor* panel = WxTerrainEditor::Get();
                                panel != nullptr && panel->GetScreenRect().Contains(screen))
                                return Check(false, aWhy, "the terrain panel covers the place to click");
                            Input().Click(screen, aButton, wxMOD_SHIFT);
                            clicked = true;
                            return EStep::Waiting;
                        }
                        aWhy = "the click's effect never came";
                        return aDone(aFrame) ? EStep::Done : EStep::Waiting;
                    }};
        }

        std::int32_t ToolCommand(const wchar_t* aName)
        {
            const auto* names = std::begin(TerrainToolButtonNames);
            const auto* found = std::find_if(names, std::end(TerrainToolButtonNames),
                                             [aName](const wchar_t* aButton) { return std::wcscmp(aButton, aName) == 0; });
            return FirstTerrainToolId + static_cast<std::int32_t>(found - names);
        }

        // The gradient tool's start and end picked by Shift + clicks, its
        // points and band drawn (screenshot "gradient_band"), then Escape
        // in the viewport forgets them (the frame has the keyboard again,
        // as the steps after these need).
        void GradientSteps(std::vector<FStep>& aSteps)
        {
            const auto tool = [](FEdModeTerrainEditing::ETool aTool) {
                return [aTool](WxEditorFrame& aFrame) {
                    const FEdModeTerrainEditing* mode = TerrainMode(aFrame);
                    return mode != nullptr && mode->GetCurrentTool() == aTool;
                };
            };
            aSteps.push_back(PanelShown("terrain_panel_for_gradient"));
            FStep chosen = PanelButton("gradient_tool", ToolCommand(FModeTool_TerrainGradient::GetName()),
                                       tool(FEdModeTerrainEditing::ETool::Gradient));
            chosen.bShot = false;
            aSteps.push_back(std::move(chosen));
            FStep start = ShiftClick("gradient_start", GradientColumn, FirstRow + 2.0f, wxMOUSE_BTN_LEFT, [](WxEditorFrame& aFrame) {
                const FEdModeTerrainEditing* mode = TerrainMode(aFrame);
                return mode != nullptr && mode->Gradient.bHasStart;
            });
            start.bShot = false;
            aSteps.push_back(std::move(start));
            aSteps.push_back(ShiftClick("gradient_band", GradientColumn, LastRow - 2.0f, wxMOUSE_BTN_RIGHT, [](WxEditorFrame& aFrame) {
                const FEdModeTerrainEditing* mode = TerrainMode(aFrame);
                return mode != nullptr && mode->Gradient.bHasEnd && aFrame.GetEditor().Foreground.NumLines() >= 4;
            }));
            FStep forgotten = Shortcut("gradient_forgotten", WXK_ESCAPE, wxMOD_NONE, [] {
                const FModeTool_TerrainGradient& gradient = FEdModeTerrainEditing::Get().Gradient;
                return !gradient.bHasStart && !gradient.bHasEnd;
            });
            forgotten.bShot = false;
            aSteps.push_back(std::move(forgotten));
            // Ctrl+S in the viewport saves the map: a save ends.
            auto saves = std::make_shared<std::uint64_t>();
            aSteps.push_back({"noted_before_key_save", [saves](WxEditorFrame&, std::string&) {
                                  *saves = SavesEnded();
                                  return EStep::Done;
                              },
                              false});
            FStep saved = Shortcut("saved_by_key", 'S', wxMOD_CONTROL, [saves] { return SavesEnded() != *saves; });
            saved.bShot = false;
            aSteps.push_back(std::move(saved));
        }

        // The paste taken back and made again by the Edit menu's keys: the
        // paste is the latest edit, so Undo takes back it and nothing older.
        void UndoRedoSteps(std::vector<FStep>& aSteps, const std::shared_ptr<std::string>& aBefore)
        {
            auto pasted = std::make_shared<std::string>();
            aSteps.push_back({"paste_kept", [pasted](WxEditorFrame& aFrame, std::string& aWhy) {
                                  std::string west;
                                  if (!BorderColumns(*pasted, west, aWhy))
                                      return EStep::Failed;
                                  return Check(aFrame.GetEditor().Trans.GetUndoDescription() == L"Paste Quads", aWhy,
                                               "the paste is not the latest undo step");
                              },
                              false});
            aSteps.push_back(Shortcut("paste_undone", 'Z', wxMOD_CONTROL, BorderIs(aBefore)));
            aSteps.push_back(Shortcut("paste_redone", 'Y', wxMOD_CONTROL, BorderIs(pasted)));
            FStep undoneAgain = Shortcut("paste_undone_again", 'Z', wxMOD_CONTROL, BorderIs(aBefore));
            undoneAgain.bShot = false;
            aSteps.push_back(std::move(undoneAgain));
            FStep redoneAgain = Shortcut("paste_redone_shift", 'Z', wxMOD_CONTROL | wxMOD_SHIFT, BorderIs(pasted));
            redoneAgain.bShot = false;
            aSteps.push_back(std::move(redoneAgain));
        }
    }

    std::vector<FStep> TerrainEditSteps()
    {
        auto borderBefore = std::make_shared<std::string>();
        std::vector<FStep> steps;
        steps.push_back(PanelShown("terrain_editing"));
        steps.push_back(PanelButton("quad_select_tool", QuadSelectCommand(), [](WxEditorFrame& aFrame) {
            const FEdModeTerrainEditing* mode = TerrainMode(aFrame);
            return mode != nullptr && mode->GetCurrentTool() == FEdModeTerrainEditing::ETool::QuadSelect;
        }));
        steps.push_back(Stroke(
            "quads_selected", SelectColumn, FirstRow, LastRow, [] { return true; },
            [] { return Selection() != nullptr && !Selection()->SelectedPoints.empty(); }));
        // A click in the viewport brings the frame over the panel; the
        // menu entry brings the panel back on top, as a person would.
        steps.push_back(PanelShown("terrain_panel_raised"));
        steps.push_back(PanelButton("copied", IDQS_Copy,
                                    [](WxEditorFrame&) { return Selection() != nullptr && !Selection()->CopiedPoints.empty(); }));
        steps.push_back(PanelButton("paste_chosen", IDQS_Paste, [](WxEditorFrame&) { return GQuadSelectTool().bPasteMode; }));
        steps.push_back(Stroke(
            "pasted", 0.0f, PasteRow, PasteRow + 1.0f,
            [borderBefore] {
                std::string west;
                std::string why;
                return BorderColumns(*borderBefore, west, why);
            },
            [borderBefore] {
                std::string origin;
                std::string west;
                std::string why;
                return BorderColumns(origin, west, why) && origin != *borderBefore && origin == west;
            }));
        UndoRedoSteps(steps, borderBefore);
        GradientSteps(steps);
        steps.push_back({"pasted_noted", [](WxEditorFrame&, std::string& aWhy) {
                             std::string origin;
                             std::string west;
                             if (!BorderColumns(origin, west, aWhy))
                                 return EStep::Failed;
                             WriteNote("border-00000000", origin);
                             WriteNote("border-ffff0000", west);
                             return EStep::Done;
                         },
                         false});
        return steps;
    }

    FStep PastedBorderFound()
    {
        return {"pasted_found", [](WxEditorFrame&, std::string& aWhy) {
                    std::map<std::string, std::string> notes = ReadNotes();
                    // The session before pasted nothing (the resave run).
                    if (notes["border-00000000"].empty())
                        return EStep::Done;
                    std::string origin;
                    std::string west;
                    if (!BorderColumns(origin, west, aWhy))
                        return EStep::Failed;
                    return Check(origin == notes["border-00000000"] && west == notes["border-ffff0000"], aWhy,
                                 "the border's pasted heights did not come back");
                },
                false};
    }
}
