// The region editing mode as a designer meets it, under Xvfb: ARVGame's
// editor opens the chunked sample world, a region placed on the origin
// chunk is selected (the editor enters Region Editing and shows its mode
// bar over the viewport), Tools > Region Editing toggles the mode off and
// on (the bar hides and shows again), an Alt-click on the terrain adds a
// point, the widget drags it (both with the X server's own mouse and keys,
// through the viewport window), the view is compared with its reference,
// and the saved chunk map holds the region with its five points.
#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxModeBarDefault.h"
#include "platform/editor/UnEdDrawInterface.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdWidget.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"
#include "world/ARVRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    using EditorTest::FEditorScript;

    // The frame's layout in one mode: whether region editing's bar shows,
    // where it is, and what the viewport's side of the frame keeps.
    struct FLayout
    {
        std::int32_t Mode = EM_None;
        bool bBarShown = false;
        wxRect Bar;
        wxRect Centre;
        wxSize Viewport;
    };

    struct FSeen
    {
        std::vector<std::int32_t> Modes;
        // Region editing's bar, made at start-up.
        bool bBarAttached = false;
        std::string BarLabel;
        std::vector<FLayout> Layouts;
        std::size_t PointsAfterAltClick = 0;
        FVector Added;
        FVector Dragged;
        // Points before and after Edit > Duplicate, and how many were selected.
        std::size_t PointsBeforeDuplicate = 0;
        std::size_t SelectedBeforeDuplicate = 0;
        std::size_t PointsAfterDuplicate = 0;
        std::vector<std::string> Shots;
        std::vector<std::string> Failures;
    };
    FSeen GSeen;
    fs::path GShotFolder;

    void Fail(const std::string& aWhat)
    {
        GSeen.Failures.push_back(aWhat);
    }

    FEditorScript::FStep Wait(int aTicks)
    {
        return [count = 0, aTicks](WxEditorFrame&) mutable { return ++count >= aTicks; };
    }

    ATerrain* OriginTerrain()
    {
        for (ULevel* level : GWorld->GetLevels())
            for (AActor* actor : level->GetActors())
                if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(ATerrain::StaticClass()) &&
                    actor->Location.X == 0.0f && actor->Location.Y == 0.0f)
                    return static_cast<ATerrain*>(actor);
        return nullptr;
    }

    WxModeBar* RegionBar(WxEditorFrame& aFrame)
    {
        const FEdMode* mode = aFrame.GetEditor().ModeTools.FindMode(EM_RegionEdit);
        return mode != nullptr ? mode->GetModeBar() : nullptr;
    }

    // Read after the toolkit has laid the frame out (a tick after a switch).
    FEditorScript::FStep NoteLayout()
    {
        return [](WxEditorFrame& aCurrent) {
            FLayout layout;
            layout.Mode = aCurrent.GetEditor().ModeTools.GetCurrentModeID();
            if (WxModeBar* bar = RegionBar(aCurrent))
            {
                layout.bBarShown = bar->IsShown() && aCurrent.GetShownModeBar() == bar;
                layout.Bar = bar->GetRect();
            }
            // The browser and the viewport share the splitter, under the bar.
            layout.Centre = aCurrent.GetLevelViewport()->GetParent()->GetRect();
            layout.Viewport = aCurrent.GetLevelViewport()->GetSize();
            GSeen.Layouts.push_back(layout);
            return true;
        };
    }

    FEditorScript::FStep ToggleRegionEditing()
    {
        return [](WxEditorFrame& aCurrent) {
            aCurrent.RunCommand(IDM_MODE_REGION_EDITING);
            GSeen.Modes.push_back(aCurrent.GetEditor().ModeTools.GetCurrentModeID());
            return true;
        };
    }

    AARVRegion* GRegion = nullptr;
    // The widget drag's start pixel and its step along the handle.
    std::int32_t GDragX = 0;
    std::int32_t GDragY = 0;
    std::int32_t GDragStepX = 0;
    std::int32_t GDragStepY = 0;

    void Xdotool(const std::string& aArguments)
    {
        const std::string command = std::string(ARV_XDOTOOL) + " " + aArguments;
        if (std::system(command.c_str()) != 0)
            Fail("xdotool " + aArguments);
    }

    // Where a viewport pixel lies on the screen, as xdotool's words.
    std::string Screen(WxEditorFrame& aFrame, std::int32_t aX, std::int32_t aY)
    {
        const wxPoint at = aFrame.GetLevelViewport()->ClientToScreen(wxPoint(aX, aY));
        return std::to_string(at.x) + " " + std::to_string(at.y);
    }

    // The pixel of a world point in the level viewport.
    bool PixelOf(WxEditorFrame& aFrame, const FVector& aPoint, std::int32_t& aX, std::int32_t& aY)
    {
        const wxSize size = aFrame.GetLevelViewport()->GetPixelSize();
        const FSceneView view(aFrame.GetLevelViewport()->GetClient().GetViewInit(size.x, size.y));
        float x = 0.0f;
        float y = 0.0f;
        if (!appProjectToPixel(view, aPoint, x, y))
            return false;
        aX = static_cast<std::int32_t>(x);
        aY = static_cast<std::int32_t>(y);
        return true;
    }

    // The held pointer moved aStep steps from the drag's start.
    FEditorScript::FStep DragStep(int aStep)
    {
        return [aStep](WxEditorFrame& aCurrent) {
            Xdotool("mousemove " + Screen(aCurrent, GDragX + GDragStepX * aStep, GDragY + GDragStepY * aStep));
            return true;
        };
    }

    void Script(WxEditorFrame& aFrame)
    {
        UUnrealEdEngine& editor = aFrame.GetEditor();
        std::vector<FEditorScript::FStep> steps{
            [](WxEditorFrame& aCurrent) {
                FViewport* viewport = FViewport::Get();
                return aCurrent.GetLevelViewport()->IsAttached() && viewport != nullptr && viewport->GetFramesDrawn() >= 30 &&
                       OriginTerrain() != nullptr;
            },
            [](WxEditorFrame& aCurrent) {
                if (auto* bar = dynamic_cast<WxModeBarDefault*>(RegionBar(aCurrent)))
                {
                    GSeen.bBarAttached = aCurrent.IsDescendant(bar);
                    GSeen.BarLabel = bar->GetLabelText().ToStdString();
                }
                return true;
            },
            NoteLayout(),
            // A square area on the origin chunk, the camera straight above it.
            [&editor](WxEditorFrame& aCurrent) {
                ATerrain* terrain = OriginTerrain();
                const FVector centre = terrain->GetVertexLocation(terrain->NumVerticesX / 2, terrain->NumVerticesY / 2);
                GRegion = terrain->GetLevel()->SpawnActor<AARVRegion>(FName(L"Region_Edited"), centre);
                if (GRegion == nullptr)
                {
                    Fail("no region could be placed");
                    aCurrent.Close();
                    return true;
                }
                std::vector<FRegionPoint>& points = GRegion->GetRegionComponent()->Points;
                points.clear();
                for (const FVector& at : {FVector(-300, -300, 0), FVector(300, -300, 0), FVector(300, 300, 0), FVector(-300, 300, 0)})
                    points.push_back(FRegionPoint{at, {}, false, nullptr, {}});
                GRegion->GetRegionComponent()->bClosed = true;
                GRegion->ForceUpdateComponents(false, false);
                editor.Camera.Location = centre + FVector(0.0f, 0.0f, 2500.0f);
                editor.Camera.Rotation = FRotator{-16384, 0, 0};
                USelection& selection = editor.GetSelectedActors();
                selection.DeselectAll();
                selection.Select(GRegion);
                selection.NoteSelectionChange();
                GSeen.Modes.push_back(editor.ModeTools.GetCurrentModeID());
                return true;
            },
            Wait(2), NoteLayout(), ToggleRegionEditing(),
            Wait(2), NoteLayout(), ToggleRegionEditing(),
            Wait(2), NoteLayout(),
            // A mode set past the mode tools (the editor's own paths go
            // through them) still hides the previous mode's bar.
            [&editor](WxEditorFrame&) {
                editor.CurrentMode = nullptr;
                return true;
            },
            Wait(2), NoteLayout(), ToggleRegionEditing(),
            Wait(3),
            // Alt-click on the terrain beside the square: a fifth point, current.
            [](WxEditorFrame& aCurrent) {
                std::int32_t x = 0;
                std::int32_t y = 0;
                if (!PixelOf(aCurrent, GRegion->Location + FVector(600.0f, 0.0f, 0.0f), x, y))
                    Fail("the click's place is out of view");
                Xdotool("mousemove " + Screen(aCurrent, x, y) + " sleep 0.2 keydown alt click 1 keyup alt");
                return true;
            },
            Wait(4),
            [](WxEditorFrame&) {
                const UARVRegionComponent& component = *GRegion->GetRegionComponent();
                GSeen.PointsAfterAltClick = component.Points.size();
                if (component.CurrentPointIndex >= 0 && component.CurrentPointIndex < static_cast<std::int32_t>(component.Points.size()))
                    GSeen.Added = component.Points[static_cast<std::size_t>(component.CurrentPointIndex)].Location;
                return true;
            },
            // The widget at the new point, its X handle dragged 60 pixels
            // along, a step a tick so that the window sees each move.
            [&editor](WxEditorFrame& aCurrent) {
                FVector at;
                FEditorWidget::GetLocation(editor, at);
                const float length = FEditorWidget::HandleLength(editor, at);
                std::int32_t x1 = 0;
                std::int32_t y1 = 0;
                PixelOf(aCurrent, at + FVector(length * 0.66f, 0.0f, 0.0f), GDragX, GDragY);
                PixelOf(aCurrent, at + FVector(length, 0.0f, 0.0f), x1, y1);
                const float along = std::hypot(static_cast<float>(x1 - GDragX), static_cast<float>(y1 - GDragY));
                GDragStepX = static_cast<std::int32_t>(20.0f * static_cast<float>(x1 - GDragX) / std::max(1.0f, along));
                GDragStepY = static_cast<std::int32_t>(20.0f * static_cast<float>(y1 - GDragY) / std::max(1.0f, along));
                Xdotool("mousemove " + Screen(aCurrent, GDragX, GDragY) + " sleep 0.1 mousedown 1");
                return true;
            },
            DragStep(1), DragStep(2), DragStep(3),
            [](WxEditorFrame&) {
                Xdotool("mouseup 1");
                return true;
            },
            Wait(4),
            [](WxEditorFrame&) {
                const UARVRegionComponent& component = *GRegion->GetRegionComponent();
                if (component.CurrentPointIndex >= 0 && component.CurrentPointIndex < static_cast<std::int32_t>(component.Points.size()))
                    GSeen.Dragged = component.Points[static_cast<std::size_t>(component.CurrentPointIndex)].Location;
                return true;
            },
            Wait(6),
            [](WxEditorFrame& aCurrent) {
                std::string error;
                if (!aCurrent.SaveScreenshot(GShotFolder / "region_edit_points.png", error))
                    Fail("screenshot: " + error);
                GSeen.Shots.push_back("region_edit_points");
                return true;
            },
            [](WxEditorFrame& aCurrent) {
                aCurrent.RunCommand(IDM_SAVE);
                return true;
            },
            // Edit > Duplicate in region editing copies the selected points.
            [](WxEditorFrame& aCurrent) {
                const std::vector<FRegionPoint>& points = GRegion->GetRegionComponent()->Points;
                GSeen.PointsBeforeDuplicate = points.size();
                GSeen.SelectedBeforeDuplicate = static_cast<std::size_t>(
                    std::count_if(points.begin(), points.end(), [](const FRegionPoint& aPoint) { return aPoint.bSelected; }));
                aCurrent.RunCommand(IDM_DUPLICATE);
                GSeen.PointsAfterDuplicate = points.size();
                return true;
            },
            [](WxEditorFrame& aCurrent) {
                aCurrent.Close();
                return true;
            },
        };
        FEditorScript::Start(aFrame, std::move(steps), &Fail, 150);
    }

    // The Points lines of the region's block in a saved map, joined.
    std::string SavedPoints(const fs::path& aMap)
    {
        std::ifstream in(aMap);
        std::string line;
        bool inside = false;
        std::string points;
        while (std::getline(in, line))
        {
            if (line.rfind("Begin Actor", 0) == 0)
                inside = line.find("Name=Region_Edited") != std::string::npos;
            else if (inside && line.find("Points=") != std::string::npos)
                points += line + ";";
        }
        return points;
    }
}

TEST(RegionEditEndToEnd, ARegionTakesAnAltClickedPointAndADraggedOneAndIsSavedWithThem)
{
    // The save goes into the run's copy: the committed content stays as it is.
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("editor_region");
    GShotFolder = run.Shots;
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &Script, {"Maps/ChunkedSample/ChunkedSample"}), 0);

    for (const std::string& failure : GSeen.Failures)
        ADD_FAILURE() << failure;
    EXPECT_EQ(GSeen.Modes, (std::vector<std::int32_t>{7, 1, 7, 7})) << "selected: Region Editing; the menu toggles it";
    EXPECT_TRUE(GSeen.bBarAttached) << "region editing owns a default mode bar of the frame, made at start-up";
    EXPECT_EQ(GSeen.BarLabel, "Region Editing");
    ASSERT_EQ(GSeen.Layouts.size(), 5u);
    const FLayout& before = GSeen.Layouts[0];
    EXPECT_FALSE(before.bBarShown) << "the default mode shows no bar";
    for (std::size_t i = 1; i < GSeen.Layouts.size(); ++i)
    {
        const FLayout& layout = GSeen.Layouts[i];
        SCOPED_TRACE("layout " + std::to_string(i) + " in mode " + std::to_string(layout.Mode));
        EXPECT_EQ(layout.bBarShown, layout.Mode == EM_RegionEdit);
        EXPECT_EQ(layout.Centre.width, before.Centre.width);
        EXPECT_EQ(layout.Viewport.x, before.Viewport.x);
        if (layout.Mode != EM_RegionEdit)
        {
            EXPECT_EQ(layout.Centre, before.Centre) << "left: the frame is laid out as before";
            EXPECT_EQ(layout.Viewport, before.Viewport);
            continue;
        }
        EXPECT_GT(layout.Bar.height, 0);
        EXPECT_EQ(layout.Bar.width, before.Centre.width) << "the bar spans the frame";
        EXPECT_EQ(layout.Bar.y, before.Centre.y) << "the bar stands where the split began";
        EXPECT_EQ(layout.Centre.y, layout.Bar.GetBottom() + 1) << "the split starts under the bar";
        EXPECT_EQ(layout.Centre.height, before.Centre.height - layout.Bar.height) << "and keeps the rest of the frame";
        EXPECT_EQ(layout.Viewport.y, before.Viewport.y - layout.Bar.height);
    }
    EXPECT_EQ(GSeen.PointsAfterAltClick, 5u);
    EXPECT_NEAR(GSeen.Added.X, 600.0f, 20.0f) << "the Alt-click's point lies where the ray met the terrain";
    EXPECT_NEAR(GSeen.Added.Y, 0.0f, 20.0f);
    EXPECT_GT(GSeen.Dragged.X, GSeen.Added.X + 20.0f) << "the widget dragged the point along X";
    EXPECT_FLOAT_EQ(GSeen.Dragged.Y, GSeen.Added.Y);
    EXPECT_GE(GSeen.SelectedBeforeDuplicate, 1u);
    EXPECT_EQ(GSeen.PointsAfterDuplicate, GSeen.PointsBeforeDuplicate + GSeen.SelectedBeforeDuplicate)
        << "Edit > Duplicate copied the selected points";

    const std::string points = SavedPoints(run.Content / "Maps" / "ChunkedSample" / "ChunkedSample-00000000.umap");
    std::size_t count = 0;
    for (std::size_t at = points.find("Location="); at != std::string::npos; at = points.find("Location=", at + 1))
        ++count;
    EXPECT_EQ(count, 5u) << "saved points: " << points;
    EditorTest::ExpectShotsMatch(run, GSeen.Shots, fs::path(ARV_TEST_SOURCE_DIR) / "reference");
    if (!HasFailure())
        fs::remove_all(run.Root);
}
