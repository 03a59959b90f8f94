// Regression: a double-click on an actor did nothing, and nothing let a
// designer give a placed spawn point its spawn table. In ARVGame's editor
// window, with the X server's mouse and keys: a spawn point placed where
// the viewport's centre meets the ground (just above it), double-clicked, its
// SpawnTableName row clicked and typed into: the point has the table, the
// change is one undo step ("Edit SpawnTableName") and the map is changed.
#include "editor/EditorContextMenu.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxPropertyWindow.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnActorFactory.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "world/ARVSpecActors.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/timer.h>
#include <wx/uiaction.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <string>

namespace
{
    struct FSeen
    {
        bool bWindowShown = false;
        FString ShownName;
        FString SpawnTable;
        FString UndoName;
        bool bMapChanged = false;
        std::string Failure;
    };
    FSeen GSeen;

    class FDesigner : public wxTimer
    {
    public:
        explicit FDesigner(WxEditorFrame& aFrame) : mFrame(aFrame) {}
        void Notify() override
        {
            constexpr int MaxTicks = 300;
            if (mDone)
                return;
            if (++mTicks > MaxTicks)
            {
                GSeen.Failure = "step " + std::to_string(mStep) + " waited too long";
                return Finish();
            }
            UUnrealEdEngine& editor = mFrame.GetEditor();
            WxLevelViewport& level = *mFrame.GetLevelViewport();
            FViewport* viewport = FViewport::Get();
            switch (mStep)
            {
            case 0:
            {
                if (!level.IsAttached() || viewport == nullptr || viewport->GetFramesDrawn() < 10)
                    return;
                const wxSize size = level.GetPixelSize();
                const FEditorHit ground = level.GetClient().HitTest(size.x / 2, size.y / 2, size.x, size.y);
                UActorFactory* factory =
                    MakePlacementFactory(PlacementFactoryIndexOf(AARVSpecSpawnPoint::StaticClass()));
                // A little above the ground: its icon is then nearer than the ground.
                const FVector at = ground.Location + FVector(0.0f, 0.0f, 10.0f);
                mPoint = factory != nullptr ? dynamic_cast<AARVSpecSpawnPoint*>(editor.PlaceActor(*factory, at)) : nullptr;
                if (mPoint == nullptr)
                {
                    GSeen.Failure = "no spawn point could be placed";
                    return Finish();
                }
                mPoint->GetLevel()->Package->SetDirtyFlag(false);
                editor.GetSelectedActors().DeselectAll();
                break;
            }
            case 1:
                if (mTicks < 5)
                    return;
                mInput.MouseMove(level.ClientToScreen(wxPoint(level.GetClientSize().x / 2, level.GetClientSize().y / 2)));
                mInput.MouseDblClick();
                break;
            case 2:
            {
                WxPropertyWindow* window = WxPropertyWindow::Find();
                if (window == nullptr || !window->IsShown() || window->GetModels().empty())
                    return;
                GSeen.bWindowShown = true;
                GSeen.ShownName = window->GetModels().front()->GetObject()->GetName();
                wxPropertyGrid& grid = *window->GetGrid();
                wxPGProperty* row = nullptr;
                for (wxPropertyGridIterator it = grid.GetIterator(); !it.AtEnd(); ++it)
                    if ((*it)->GetLabel() == wxT("SpawnTableName"))
                        row = *it;
                if (row == nullptr)
                {
                    GSeen.Failure = "the window shows " + appToUTF8(GSeen.ShownName) + " without a SpawnTableName row";
                    return Finish();
                }
                const wxRect rect = grid.GetPropertyRect(row, row);
                const wxPoint value(grid.GetSplitterPosition() + 20, rect.y + rect.height / 2);
                mInput.MouseMove(grid.GetPanel()->ClientToScreen(value));
                mInput.MouseClick();
                break;
            }
            case 3:
                if (mTicks < 5)
                    return;
                mInput.Text("Wolves");
                mInput.Char(WXK_RETURN);
                break;
            case 4:
                if (mPoint->SpawnTableName.empty())
                    return;
                GSeen.SpawnTable = mPoint->SpawnTableName;
                GSeen.UndoName = editor.Trans.GetUndoDescription();
                GSeen.bMapChanged = mPoint->GetLevel()->Package->IsDirty();
                return Finish();
            }
            ++mStep;
            mTicks = 0;
        }

    private:
        void Finish()
        {
            mDone = true;
            Stop();
            // The question of the changed map is answered by the unattended run.
            mFrame.Close(true);
        }
        WxEditorFrame& mFrame;
        wxUIActionSimulator mInput;
        AARVSpecSpawnPoint* mPoint = nullptr;
        int mTicks = 0;
        int mStep = 0;
        bool mDone = false;
    };
    FDesigner* GDesigner = nullptr;

    void StartDesigner(WxEditorFrame& aFrame)
    {
        GDesigner = new FDesigner(aFrame);
        GDesigner->Start(100);
    }
}

TEST(ActorPropertyWindowEndToEnd, ADoubleClickedSpawnPointTakesItsSpawnTableAsOneUndoStep)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("actor_properties", true);
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &StartDesigner, {"Maps/ChunkedSample/ChunkedSample"}), 0);
    delete GDesigner;
    EXPECT_TRUE(GSeen.Failure.empty()) << GSeen.Failure;
    EXPECT_TRUE(GSeen.bWindowShown);
    EXPECT_EQ(GSeen.SpawnTable, L"Wolves");
    EXPECT_EQ(GSeen.UndoName, L"Edit SpawnTableName");
    EXPECT_TRUE(GSeen.bMapChanged);
    if (!HasFailure())
        std::filesystem::remove_all(run.Root);
}
