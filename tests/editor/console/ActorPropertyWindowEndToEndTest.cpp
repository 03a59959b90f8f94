// Regression: a double-click on an actor did nothing, and nothing let a
// designer give a placed spawn point its spawn table. In ARVGame's editor
// window, with the X server's mouse and keys: a spawn point placed where
// the viewport's centre meets the ground (just above it), double-clicked,
// its SpawnTableName row clicked and typed into: the point has the table,
// the change is one undo step ("Edit SpawnTableName") and the map is changed.
#include "editor/EditorContextMenu.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxPropertyWindow.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnActorFactory.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnViewport.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"
#include "world/ARVSpecActors.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/uiaction.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <string>

namespace
{
    using EditorTest::FEditorScript;

    struct FSeen
    {
        AARVSpecSpawnPoint* Point = nullptr;
        FString ShownName;
        FString SpawnTable;
        FString UndoName;
        bool bMapChanged = false;
        std::string Failure;
    };
    FSeen GSeen;

    wxUIActionSimulator& Input()
    {
        static wxUIActionSimulator input;
        return input;
    }

    bool PlacePoint(WxEditorFrame& aFrame)
    {
        WxLevelViewport& level = *aFrame.GetLevelViewport();
        FViewport* viewport = FViewport::Get();
        if (!level.IsAttached() || viewport == nullptr || viewport->GetFramesDrawn() < 10)
            return false;
        UUnrealEdEngine& editor = aFrame.GetEditor();
        const wxSize size = level.GetPixelSize();
        const FEditorHit ground = level.GetClient().HitTest(size.x / 2, size.y / 2, size.x, size.y);
        UActorFactory* factory = MakePlacementFactory(PlacementFactoryIndexOf(AARVSpecSpawnPoint::StaticClass()));
        // A little above the ground: its icon is then nearer than the ground.
        const FVector at = ground.Location + FVector(0.0f, 0.0f, 10.0f);
        GSeen.Point = factory != nullptr ? dynamic_cast<AARVSpecSpawnPoint*>(editor.PlaceActor(*factory, at)) : nullptr;
        if (GSeen.Point == nullptr)
        {
            GSeen.Failure = "no spawn point could be placed";
            aFrame.Close(true);
            return false;
        }
        GSeen.Point->GetLevel()->Package->SetDirtyFlag(false);
        editor.GetSelectedActors().DeselectAll();
        return true;
    }

    // The value cell of the window's SpawnTableName row, clicked.
    bool ClickSpawnTable(WxEditorFrame& aFrame)
    {
        WxPropertyWindow* window = WxPropertyWindow::Find();
        if (window == nullptr || !window->IsShown() || window->GetModels().empty())
            return false;
        GSeen.ShownName = window->GetModels().front()->GetObject()->GetName();
        wxPropertyGrid& grid = *window->GetGrid();
        for (wxPropertyGridIterator it = grid.GetIterator(); !it.AtEnd(); ++it)
            if ((*it)->GetLabel() == wxT("SpawnTableName"))
            {
                const wxRect rect = grid.GetPropertyRect(*it, *it);
                Input().MouseMove(grid.GetPanel()->ClientToScreen(
                    wxPoint(grid.GetSplitterPosition() + 20, rect.y + rect.height / 2)));
                return Input().MouseClick();
            }
        GSeen.Failure = "the window shows " + appToUTF8(GSeen.ShownName) + " without a SpawnTableName row";
        aFrame.Close(true);
        return false;
    }

    void StartDesigner(WxEditorFrame& aFrame)
    {
        FEditorScript::Start(
            aFrame,
            {&PlacePoint, FEditorScript::Wait(5),
             [](WxEditorFrame& aEditor) {
                 WxLevelViewport& level = *aEditor.GetLevelViewport();
                 Input().MouseMove(level.ClientToScreen(wxPoint(level.GetClientSize().x / 2, level.GetClientSize().y / 2)));
                 return Input().MouseDblClick();
             },
             &ClickSpawnTable, FEditorScript::Wait(5),
             [](WxEditorFrame&) { return Input().Text("Wolves") && Input().Char(WXK_RETURN); },
             [](WxEditorFrame& aEditor) {
                 if (GSeen.Point->SpawnTableName.empty())
                     return false;
                 GSeen.SpawnTable = GSeen.Point->SpawnTableName;
                 GSeen.UndoName = aEditor.GetEditor().Trans.GetUndoDescription();
                 GSeen.bMapChanged = GSeen.Point->GetLevel()->Package->IsDirty();
                 // The question of the changed map is the unattended run's.
                 aEditor.Close(true);
                 return true;
             }},
            [](const std::string& aWhy) { GSeen.Failure = aWhy; }, 100);
    }
}

TEST(ActorPropertyWindowEndToEnd, ADoubleClickedSpawnPointTakesItsSpawnTableAsOneUndoStep)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("actor_properties");
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &StartDesigner, {"Maps/ChunkedSample/ChunkedSample"}), 0);
    EXPECT_TRUE(GSeen.Failure.empty()) << GSeen.Failure;
    EXPECT_EQ(GSeen.SpawnTable, L"Wolves");
    EXPECT_EQ(GSeen.UndoName, L"Edit SpawnTableName");
    EXPECT_TRUE(GSeen.bMapChanged);
    if (!HasFailure())
        std::filesystem::remove_all(run.Root);
}
