// The editor layer the modes stand on: the mode list and its switching by
// the selection, the transform widget's drag (with undo and the actor drag
// filter), the foreground's hit proxies and the viewport's line traces.
#include "platform/editor/UnEdDrawInterface.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdModeTools.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnEdWidget.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPlayerStart.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
    constexpr std::int32_t SizeX = 800;
    constexpr std::int32_t SizeY = 600;
    // The test mode claims player starts tagged "Claimed".
    constexpr std::int32_t TestModeId = 9;

    // Counts Enter and Exit outside the mode, because the mode object is built by the registered
    // factory and handed to the editor's tools.
    struct FModeLog
    {
        int Enters = 0;
        int Exits = 0;
    };
    FModeLog GLog;

    // Every switch heard, as (old mode's id, new mode's id).
    struct FListener final : FModeChangeListener
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> Heard;
        // A null mode is noted as EM_None, which keeps having no mode at all apart from the
        // default mode's own id.
        void CurrentModeChanged(FEdMode* aOld, FEdMode* aNew) override
        {
            Heard.emplace_back(aOld != nullptr ? aOld->GetID() : EM_None, aNew != nullptr ? aNew->GetID() : EM_None);
        }
    };

    class FTestTool final : public FModeTool
    {
    public:
        FString GetName() const override { return L"TestTool"; }
    };

    class FTestMode final : public FEdMode
    {
    public:
        // Holds one tool, which has to be the current one once the mode has been entered.
        FTestMode() : FEdMode(TestModeId, L"Test Mode") { mTools.push_back(std::make_unique<FTestTool>()); }
        void Enter() override
        {
            FEdMode::Enter();
            ++GLog.Enters;
        }
        void Exit() override { ++GLog.Exits; }
        // Together with ClaimsActor this lets the selection switch the mode: selecting an actor
        // tagged Claimed enters it, and it is left once no such actor is selected.
        bool FollowsSelection() const override { return true; }
        bool ClaimsActor(const AActor& aActor) const override { return aActor.Tag == FName(L"Claimed"); }
    };

    // Every step of the filter lifts the move by 7 when the flag is on.
    std::vector<FVector> LiftingFilter(const ULevel&, const std::vector<AActor*>& aActors, FVector aDelta, bool bFollow)
    {
        // With the flag on a move of (10, 0, 0) becomes (10, 0, 7). The answer below holds one
        // move for each actor, the same for all.
        if (bFollow)
            aDelta.Z += 7.0f;
        return std::vector<FVector>(aActors.size(), aDelta);
    }

    // Starts a whole editor for each test, with its world, level and a viewport client. The camera
    // looks along +X, so a point on the X axis falls on the middle of the view, while Y runs
    // across it and Z up.
    class EditorModesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The registration is static and outlasts the editor of a single test, so this local
            // static runs it once per process, ahead of the first editor that has to list the
            // mode.
            static const bool registered = [] {
                FEditorModeTools::RegisterMode([](UUnrealEdEngine&) -> std::unique_ptr<FEdMode> { return std::make_unique<FTestMode>(); });
                return true;
            }();
            static_cast<void>(registered);
            GLog = {};
            mEditor = new UUnrealEdEngine;
            // Set before Init, while GWorld is read only after it.
            GEngine = mEditor;
            mEditor->Init();
            mLevel = GWorld->GetPersistentLevel();
            // Looking along +X from 1000 units before the origin.
            mEditor->Camera.Location = FVector(-1000.0f, 0.0f, 0.0f);
            mEditor->Camera.Rotation = FRotator{};
            mClient = std::make_unique<FEditorViewportClient>(*mEditor);
        }
        void TearDown() override
        {
            // The filter and the hook are static and would reach into the next test if they stayed
            // set.
            FEditorViewportClient::SetActorDragFilter(nullptr);
            FEditorViewportClient::SetActorDragEndHook(nullptr);
            // The client was built on a reference to the editor, so it goes first. The globals are
            // cleared after the delete so that they do not dangle.
            mClient.reset();
            mEditor->PreExit();
            delete mEditor;
            GEngine = nullptr;
            GWorld = nullptr;
            UObject::StaticExit();
        }

        APlayerStart* Spawn(const wchar_t* aName, const FVector& aAt, const wchar_t* aTag = L"")
        {
            auto* actor = mLevel->SpawnActor<APlayerStart>(FName(aName), aAt);
            actor->Tag = FName(aTag);
            return actor;
        }
        // Replaces the whole selection. The modes switch on the closing NoteSelectionChange, so a
        // test that selects by hand has to send that notice too.
        void Select(std::initializer_list<AActor*> aActors)
        {
            USelection& selection = mEditor->GetSelectedActors();
            selection.DeselectAll();
            for (AActor* actor : aActors)
                selection.Select(actor);
            selection.NoteSelectionChange();
        }
        FSceneView View() const { return FSceneView(mClient->GetViewInit(SizeX, SizeY)); }
        // The pixel of a point of the widget standing at aAt.
        void PixelOf(const FVector& aPoint, float& aX, float& aY) const { ASSERT_TRUE(appProjectToPixel(View(), aPoint, aX, aY)); }

        UUnrealEdEngine* mEditor = nullptr;
        ULevel* mLevel = nullptr;
        std::unique_ptr<FEditorViewportClient> mClient;
    };
}

TEST_F(EditorModesTest, ModesSwitchByIdAndByTheSelectionOfTheActorsTheyClaim)
{
    FEditorModeTools& modes = mEditor->ModeTools;
    ASSERT_NE(modes.FindMode(EM_Default), nullptr);
    ASSERT_NE(modes.FindMode(TestModeId), nullptr);
    EXPECT_EQ(modes.GetCurrentModeID(), EM_Default);
    EXPECT_FALSE(modes.ActivateMode(42)) << "no mode has that id";
    EXPECT_EQ(modes.GetCurrentModeID(), EM_Default);

    // By id: entered once, with its first tool current; again changes nothing.
    EXPECT_TRUE(modes.ActivateMode(TestModeId));
    EXPECT_TRUE(modes.ActivateMode(TestModeId));
    EXPECT_EQ(GLog.Enters, 1);
    ASSERT_NE(modes.GetCurrentMode()->GetCurrentTool(), nullptr);
    EXPECT_EQ(modes.GetCurrentMode()->GetCurrentTool()->GetName(), L"TestTool");
    EXPECT_TRUE(modes.ActivateMode(EM_Default));
    EXPECT_EQ(GLog.Exits, 1);

    APlayerStart* claimed = Spawn(L"Claimed", {100.0f, 0.0f, 0.0f}, L"Claimed");
    APlayerStart* plain = Spawn(L"Plain", {});
    Select({plain});
    EXPECT_EQ(modes.GetCurrentModeID(), EM_Default) << "a plain actor enters no mode";
    Select({claimed});
    EXPECT_EQ(modes.GetCurrentModeID(), TestModeId);
    // The same notice also moves the pivot to the claimed actor, here (100, 0, 0).
    EXPECT_EQ(modes.PivotLocation, claimed->Location);
    // Adds plain to a selection that already holds claimed; the Select helper would drop the
    // claimed actor.
    mEditor->GetSelectedActors().Select(plain);
    mEditor->GetSelectedActors().NoteSelectionChange();
    EXPECT_EQ(modes.GetCurrentModeID(), TestModeId) << "stays while a claimed actor is selected";
    mEditor->GetSelectedActors().Deselect(claimed);
    mEditor->GetSelectedActors().NoteSelectionChange();
    EXPECT_EQ(modes.GetCurrentModeID(), EM_Default) << "left once none is";

    // Entered by hand with nothing claimed, the mode lasts until the next selection notice.
    ASSERT_TRUE(modes.ActivateMode(TestModeId));
    Select({plain});
    EXPECT_EQ(modes.GetCurrentModeID(), EM_Default);
}

TEST_F(EditorModesTest, ModeListenersHearEverySwitchWithTheOldAndNewModeAndTheLastExit)
{
    FEditorModeTools& modes = mEditor->ModeTools;
    FListener listener;
    FListener removed;
    modes.AddModeListener(&listener);
    modes.AddModeListener(&listener);
    modes.AddModeListener(&removed);
    modes.RemoveModeListener(&removed);

    // A refused id is no switch, so the expected list starts with the next call.
    EXPECT_FALSE(modes.ActivateMode(42));
    ASSERT_TRUE(modes.ActivateMode(TestModeId));
    ASSERT_TRUE(modes.ActivateMode(TestModeId)) << "already current: no switch, no notice";
    Select({Spawn(L"Plain", {})});
    Select({Spawn(L"Claimed", {}, L"Claimed")});
    // Shutdown leaves the current mode without entering another, which is heard as (TestModeId,
    // EM_None).
    modes.Shutdown();
    // The first old mode is EM_None and not EM_Default: no mode object is current at the start,
    // though GetCurrentModeID answers EM_Default even then. Selecting the plain actor enters the
    // default mode itself, so its id is heard from there on.
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected{
        {EM_None, TestModeId}, {TestModeId, EM_Default}, {EM_Default, TestModeId}, {TestModeId, EM_None}};
    EXPECT_EQ(listener.Heard, expected) << "added twice, told once; the selection's switches too";
    EXPECT_TRUE(removed.Heard.empty());
    // The listener lives on the stack, so the tools must let go of its address before the test
    // ends.
    modes.RemoveModeListener(&listener);
}

TEST_F(EditorModesTest, AModeTheEditorKeepsItselfIsEnteredThroughTheToolsAndLeavesTheOneBeforeIt)
{
    // A mode outside the tools' list, as terrain editing is.
    class FOwnMode final : public FEdMode
    {
    public:
        FOwnMode() : FEdMode(EM_TerrainEdit, L"Own Mode") {}
        void Exit() override { ++Exits; }
        int Exits = 0;
    };
    FEditorModeTools& modes = mEditor->ModeTools;
    FListener listener;
    modes.AddModeListener(&listener);
    FOwnMode own;
    ASSERT_TRUE(modes.ActivateMode(TestModeId));
    const int exits = GLog.Exits;
    // SetCurrentMode takes the object itself, where ActivateMode looks one up by id, so a mode
    // outside the list can be entered. The mode before it is exited in the same call.
    modes.SetCurrentMode(&own);
    EXPECT_EQ(GLog.Exits, exits + 1) << "the mode before it exited";
    EXPECT_EQ(modes.GetCurrentModeID(), EM_TerrainEdit);
    modes.SetCurrentMode(&own);
    // The mode lives on the stack, so it is taken out of the tools before the test ends. This is
    // its single Exit: the repeated call above caused none.
    modes.SetCurrentMode(nullptr);
    EXPECT_EQ(own.Exits, 1);
    EXPECT_EQ(modes.GetCurrentModeID(), EM_Default) << "none current: the default";
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected{
        {EM_None, TestModeId}, {TestModeId, EM_TerrainEdit}, {EM_TerrainEdit, EM_None}};
    EXPECT_EQ(listener.Heard, expected) << "entering the current mode again changes nothing";
    modes.RemoveModeListener(&listener);
}

TEST_F(EditorModesTest, TheWidgetDragMovesTheSelectionAlongItsAxisInOneUndoableStep)
{
    APlayerStart* actor = Spawn(L"Moved", {0.0f, 0.0f, 0.0f});
    APlayerStart* other = Spawn(L"Other", {0.0f, 300.0f, 0.0f});
    Select({actor, other});
    FVector at;
    ASSERT_TRUE(FEditorWidget::GetLocation(*mEditor, at));
    EXPECT_EQ(at, actor->Location) << "the widget stands at the first selected actor";
    const float length = FEditorWidget::HandleLength(*mEditor, at);

    // The Y handle, grabbed at two thirds of its length, dragged 40 pixels along it.
    float x = 0.0f;
    float y = 0.0f;
    PixelOf(at + FVector(0.0f, length * 0.66f, 0.0f), x, y);
    // The mouse takes whole pixels. The cast cuts off the fraction, so the press lands within a
    // pixel of the computed point.
    const auto px = static_cast<std::int32_t>(x);
    const auto py = static_cast<std::int32_t>(y);
    ASSERT_TRUE(mClient->WidgetMouseDown(FEditorViewportClient::Button_Left, px, py, SizeX, SizeY));
    EXPECT_EQ(mClient->GetWidgetAxis(), EWidgetAxis::Y);
    mClient->MouseMove(FEditorViewportClient::Button_Left, px + 20, py);
    // This move also goes 30 pixels down the screen, across the Y handle, and must leave X and Z
    // at 0.
    mClient->MouseMove(FEditorViewportClient::Button_Left, px + 40, py + 30);
    EXPECT_FALSE(mClient->MouseUp(FEditorViewportClient::Button_Left, px + 40, py + 30)) << "a drag is no click";
    EXPECT_GT(actor->Location.Y, 10.0f);
    EXPECT_EQ(actor->Location.X, 0.0f);
    EXPECT_EQ(actor->Location.Z, 0.0f) << "the pointer's move across the axis is dropped";
    // Other starts at Y 300, so its way is its Y less 300: if Moved comes to 50, Other must stand
    // at 350.
    EXPECT_FLOAT_EQ(other->Location.Y - 300.0f, actor->Location.Y) << "every selected actor moves alike";

    FString error;
    ASSERT_TRUE(mEditor->Trans.CanUndo());
    ASSERT_TRUE(mEditor->Trans.Undo(&mEditor->GetSelectedActors(), error)) << appToUTF8(error);
    EXPECT_FALSE(mEditor->Trans.CanUndo()) << "the whole drag was one transaction";
    // Looked up by name, since the undo may have made the actor anew and the old pointer would
    // then be stale.
    auto* restored = static_cast<AActor*>(UObject::StaticFindObject(AActor::StaticClass(), mLevel, FName(L"Moved")));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Location, FVector());

    // A press beside the widget grabs nothing; the camera's drag goes on.
    Select({restored});
    // Pixel (5, 5) is in a corner of the 800 by 600 view, while the widget stands at the origin,
    // in its middle.
    EXPECT_FALSE(mClient->WidgetMouseDown(FEditorViewportClient::Button_Left, 5, 5, SizeX, SizeY));
    EXPECT_EQ(mClient->GetWidgetAxis(), EWidgetAxis::None);
}

namespace
{
    // What the drag's end handed over, and whether its transaction was open.
    struct FDragEnd
    {
        std::vector<AActor*> Moved;
        bool bInTransaction = false;
        int Calls = 0;
    };
    // Kept at file level because the hook captures nothing; the test resets it before use.
    FDragEnd GDragEnd;
}

// The drag's end never offered the actors it moved to the editor's folders,
// so a chunked world kept a dragged actor in its old chunk.
TEST_F(EditorModesTest, TheEndOfADragThatMovedActorsHandsThemOverInsideItsTransaction)
{
    APlayerStart* actor = Spawn(L"Moved", {0.0f, 0.0f, 0.0f});
    Select({actor});
    GDragEnd = FDragEnd();
    FEditorViewportClient::SetActorDragEndHook([](UUnrealEdEngine& aEditor, const std::vector<AActor*>& aMoved) {
        GDragEnd.Moved = aMoved;
        // Read while the hook runs, since the state during the call cannot be told once MouseUp
        // has returned.
        GDragEnd.bInTransaction = aEditor.Trans.IsActive();
        ++GDragEnd.Calls;
    });
    FVector at;
    ASSERT_TRUE(FEditorWidget::GetLocation(*mEditor, at));
    float x = 0.0f;
    float y = 0.0f;
    PixelOf(at + FVector(0.0f, FEditorWidget::HandleLength(*mEditor, at) * 0.66f, 0.0f), x, y);
    const auto px = static_cast<std::int32_t>(x);
    const auto py = static_cast<std::int32_t>(y);
    // A grab released where it was pressed moves nothing and hands nothing over.
    ASSERT_TRUE(mClient->WidgetMouseDown(FEditorViewportClient::Button_Left, px, py, SizeX, SizeY));
    // The press grabbed the handle but no MouseMove followed, so no drag ends here and Calls is
    // still 0 for the second grab.
    mClient->MouseUp(FEditorViewportClient::Button_Left, px, py);
    EXPECT_EQ(GDragEnd.Calls, 0);
    ASSERT_TRUE(mClient->WidgetMouseDown(FEditorViewportClient::Button_Left, px, py, SizeX, SizeY));
    mClient->MouseMove(FEditorViewportClient::Button_Left, px + 40, py);
    mClient->MouseUp(FEditorViewportClient::Button_Left, px + 40, py);
    EXPECT_EQ(GDragEnd.Calls, 1);
    EXPECT_EQ(GDragEnd.Moved, (std::vector<AActor*>{actor}));
    EXPECT_TRUE(GDragEnd.bInTransaction) << "its changes undo with the drag";
}

TEST_F(EditorModesTest, WidgetStepsGoThroughTheActorDragFilterWithTheFollowTerrainFlag)
{
    APlayerStart* actor = Spawn(L"Moved", {});
    Select({actor});
    FEditorViewportClient::SetActorDragFilter(&LiftingFilter);
    ASSERT_TRUE(mClient->ApplyWidgetDelta({10.0f, 0.0f, 0.0f}, {}, {}));
    EXPECT_EQ(actor->Location, FVector(10.0f, 0.0f, 0.0f)) << "the flag is off";
    mEditor->SetFlag(EDITORFLAG_FollowTerrain, true);
    ASSERT_TRUE(mClient->ApplyWidgetDelta({10.0f, 0.0f, 0.0f}, {}, {}));
    // Both steps add 10 along X, which makes 20; only the second was lifted, so Z is 7.
    EXPECT_EQ(actor->Location, FVector(20.0f, 0.0f, 7.0f));
    // With Shift the camera goes along by the same drag.
    const FVector camera = mEditor->Camera.Location;
    mClient->Keys.SetModifiers(false, true, false);
    ASSERT_TRUE(mClient->ApplyWidgetDelta({0.0f, 5.0f, 0.0f}, {}, {}));
    // The filter is still set and its flag on, yet the camera gets the drag as given, without the
    // 7 along Z.
    EXPECT_EQ(mEditor->Camera.Location, camera + FVector(0.0f, 5.0f, 0.0f));
}

TEST_F(EditorModesTest, TheWidgetTurnsAndScalesInItsOtherModes)
{
    APlayerStart* actor = Spawn(L"Turned", {});
    Select({actor});
    FVector at;
    ASSERT_TRUE(FEditorWidget::GetLocation(*mEditor, at));
    // Taken once for both drags: neither turning nor scaling moves the actor, so the widget stays
    // at the same point.
    const float length = FEditorWidget::HandleLength(*mEditor, at);
    // Drags the Y handle from two thirds of its length to its end, in mode aMode.
    const auto dragY = [&](EWidgetMode aMode) {
        mEditor->ModeTools.WidgetMode = aMode;
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        // A failed ASSERT in this lambda or in PixelOf returns from that function only; the test
        // itself goes on.
        PixelOf(at + FVector(0.0f, length * 0.66f, 0.0f), x0, y0);
        PixelOf(at + FVector(0.0f, length, 0.0f), x1, y1);
        ASSERT_TRUE(mClient->WidgetMouseDown(FEditorViewportClient::Button_Left, static_cast<std::int32_t>(x0),
                                             static_cast<std::int32_t>(y0), SizeX, SizeY));
        mClient->MouseMove(FEditorViewportClient::Button_Left, static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1));
        mClient->MouseUp(FEditorViewportClient::Button_Left, static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1));
    };
    dragY(EWidgetMode::Rotate);
    // 16384 / 4 is 4096, a lower bound only, because both ends of the drag are cut to whole pixels
    // and the exact angle shifts with them.
    EXPECT_GT(actor->Rotation.Pitch, 16384 / 4) << "a third of a handle turns about a twelfth of a turn about Y";
    EXPECT_EQ(actor->Rotation.Yaw, 0);
    EXPECT_EQ(actor->Location, FVector()) << "turning moves nothing";
    // Works on the actor as the first drag left it, already turned, and still has to change the Y
    // scale alone.
    dragY(EWidgetMode::Scale);
    EXPECT_GT(actor->DrawScale3D.Y, 1.0f);
    EXPECT_EQ(actor->DrawScale3D.X, 1.0f);
    EXPECT_EQ(actor->Location, FVector());
}

TEST_F(EditorModesTest, TheForegroundPicksTheHighestProxyAndTheNearestOfEqualOnes)
{
    FEditorDrawInterface draw;
    auto near = std::make_shared<HActor>(nullptr);
    auto far = std::make_shared<HActor>(nullptr);
    auto handle = std::make_shared<HWidgetAxis>(EWidgetAxis::Z);
    // A proxy holds for the draws that follow, until the next SetHitProxy. Far is drawn first, so
    // being first must not decide the pick.
    draw.SetHitProxy(far);
    // From the camera at X -1000 both points fall on the middle of the view, this one 1500 units
    // away and the next 1000.
    draw.DrawPoint({500.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, 15.0f, SDPG_Foreground);
    draw.SetHitProxy(near);
    draw.DrawPoint({0.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, 15.0f, SDPG_Foreground);
    // What is drawn from here on belongs to no proxy: the larger point covers the same spot, yet
    // near is still picked there.
    draw.SetHitProxy(nullptr);
    draw.DrawPoint({0.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, 40.0f, SDPG_Foreground);
    const FSceneView view = View();
    const float cx = SizeX * 0.5f;
    const float cy = SizeY * 0.5f;
    EXPECT_EQ(draw.HitTest(view, cx, cy), near.get());
    EXPECT_EQ(draw.HitTest(view, cx + 30.0f, cy), nullptr) << "outside every proxy's point; the one without a proxy is no pick";
    draw.SetHitProxy(handle);
    // Starts at the same place as near's point, so distance cannot decide between them and the
    // axis has to win by its rank.
    draw.DrawLine({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 200.0f}, {1, 1, 1, 1}, SDPG_Foreground);
    EXPECT_EQ(draw.HitTest(view, cx, cy), handle.get()) << "an interface element is above the world's";
    // The line runs up the screen, where y gets smaller; the pointer is 4 pixels beside it.
    EXPECT_EQ(draw.HitTest(view, cx + 4.0f, cy - 50.0f), handle.get()) << "a line is picked within a few pixels";

    std::vector<FWorldLine> lines;
    draw.AppendLines(view, lines);
    // A point gives 4 sides and 2 diagonals, so 3 points make 18 lines and the handle's line makes
    // 19. The point without a proxy counts too.
    EXPECT_EQ(lines.size(), 3u * 6u + 1u) << "each point a square with its diagonals, then the line";
}

TEST_F(EditorModesTest, TheEditorTraceFindsTheTerrainUnderTheMouseRay)
{
    // With vertices 100 apart, the corner at -200 puts vertex (2, 2) at -200 + 2 * 100 = 0 in X
    // and Y, right under the ray.
    auto* terrain = mLevel->SpawnActor<ATerrain>(NAME_None, FVector(-200.0f, -200.0f, 0.0f));
    terrain->DrawScale3D = FVector(100.0f, 100.0f, 100.0f);
    terrain->SetHeights(5, 5, std::vector<std::uint16_t>(25, 32768));
    FCheckResult hit;
    const FVector start(0.0f, 0.0f, 1000.0f);
    ASSERT_TRUE(appEditorLineTrace(hit, start, start + FVector(0.0f, 0.0f, -FEditorViewportClient::PickDistance)));
    EXPECT_EQ(hit.Actor, static_cast<const AActor*>(terrain));
    EXPECT_NEAR(hit.Location.Z, terrain->GetVertexLocation(2, 2).Z, 1.0f);
    // Same start but upward, so the terrain lies behind the ray and must not be hit.
    EXPECT_FALSE(appEditorLineTrace(hit, start, start + FVector(0.0f, 0.0f, 5000.0f))) << "the sky holds nothing";
}
