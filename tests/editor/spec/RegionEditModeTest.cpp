// The region editing mode driven as the viewport drives it, without
// windows: clicks with hit proxies, Alt-clicks traced onto a terrain, the
// tool's drags and Delete, duplication, drawing and the mode's switching.
#include "editor/EditorCommandIds.h"
#include "editor/spec/RegionEditMode.h"
#include "editor/spec/RegionHitProxy.h"
#include "editor/spec/SpecEditor.h"
#include "platform/editor/UnEdDrawInterface.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/engine/UnTerrain.h"
#include "tests/editor/EditorTestSupport.h"
#include "world/ARVPointTextComponent.h"
#include "world/ARVSpecActors.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
    // The terrain's surface: 5 x 5 vertices 100 units apart, from (-200, -200).
    constexpr float Ground = 0.0f;

    // Calls the mode's handlers directly with made-up clicks, keys and drags. Every test gets an
    // engine with the region mode, a viewport client and a flat terrain for Alt-clicks to hit.
    class RegionEditModeTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            // The mode is made by the editor engine's Init: registered first.
            RegisterSpecEditor(mRegistry);
            EditorFixture::SetUp();
            // Built on the engine that the base SetUp has just made, hence after it, and released
            // before the engine goes in TearDown.
            mClient = std::make_unique<FEditorViewportClient>(*mEditor);
            auto* terrain = mLevel->SpawnActor<ATerrain>(NAME_None, FVector(-200.0f, -200.0f, 0.0f));
            terrain->DrawScale3D = FVector(100.0f, 100.0f, 100.0f);
            // 25 equal heights, one for each of the 5 x 5 vertices, so a click hits the same
            // height anywhere on the terrain.
            terrain->SetHeights(5, 5, std::vector<std::uint16_t>(25, 32768));
            // The middle vertex lies at -200 + 2 * 100 = 0 in X and Y. Reading its height back
            // spares the tests from assuming how stored heights become world units.
            mGround = terrain->GetVertexLocation(2, 2).Z;
        }
        void TearDown() override
        {
            mClient.reset();
            EditorFixture::TearDown();
        }

        // Spawns a region holding exactly the given points, in the actor's own space. Any points
        // the class starts with are dropped first. The list is written directly, so no undo step
        // and no spawn points come of it, and nothing is selected.
        template <class T>
        T* Region(std::initializer_list<FVector> aPoints, const FVector& aAt = {})
        {
            T* region = mLevel->SpawnActor<T>(NAME_None, aAt);
            std::vector<FRegionPoint>& points = region->GetRegionComponent()->Points;
            points.clear();
            for (const FVector& at : aPoints)
                points.push_back(FRegionPoint{at, {}, false, nullptr, {}});
            return region;
        }
        static std::vector<FRegionPoint>& Points(AARVRegion* aRegion) { return aRegion->GetRegionComponent()->Points; }
        // Looked up on each call and null if the mode was never registered; the first test asserts
        // that it is there.
        FEdMode* Mode() const { return mEditor->ModeTools.FindMode(EM_RegionEdit); }

        // A click straight down onto (aX, aY).
        static FViewportClick Down(float aX, float aY, bool aAlt = true, bool aCtrl = false)
        {
            FViewportClick click;
            click.bAlt = aAlt;
            click.bCtrl = aCtrl;
            click.Origin = FVector(aX, aY, 5000.0f);
            click.Direction = FVector(0.0f, 0.0f, -1.0f);
            return click;
        }
        // The proxy is always made from point 0 and only its index varies, so an index past the
        // end can be tried without reading outside the list. The region needs at least one point.
        bool Pick(AARVRegion* aRegion, std::int32_t aIndex, bool aCtrl)
        {
            HARVRegionPoint proxy(aRegion, Points(aRegion)[0], aIndex);
            return Mode()->HandleClick(*mClient, &proxy, Down(0, 0, false, aCtrl));
        }
        // A drag step with Ctrl held (as while the widget is not grabbed).
        bool Drag(const FVector& aDrag, const FRotator& aRotation = {}, const FVector& aScale = {})
        {
            // Ctrl is held only for this one call. Left on, it would turn later clicks into
            // toggles and let a plain InputDelta move points.
            mClient->Keys.SetModifiers(true, false, false);
            const bool result = Mode()->InputDelta(*mClient, aDrag, aRotation, aScale);
            mClient->Keys.SetModifiers(false, false, false);
            return result;
        }
        // Returned by value, one entry a point, so a whole selection can be compared in a single
        // check.
        static std::vector<bool> Selected(AARVRegion* aRegion)
        {
            std::vector<bool> selected;
            for (const FRegionPoint& point : Points(aRegion))
                selected.push_back(point.bSelected);
            return selected;
        }

        // Holds a reference to the engine, so it must not outlive it.
        std::unique_ptr<FEditorViewportClient> mClient;
        float mGround = Ground;
    };
}

TEST_F(RegionEditModeTest, SelectingARegionEntersRegionEditingAndAnotherActorLeavesIt)
{
    ASSERT_NE(Mode(), nullptr);
    EXPECT_EQ(Mode()->GetDescription(), L"Region Editing");
    AARVRegion* region = Region<AARVRegion>({{0, 0, 0}});
    AActor* other = mLevel->SpawnActor<AARVSpecSpawnPoint>();
    Select({region});
    EXPECT_EQ(mEditor->ModeTools.GetCurrentModeID(), EM_RegionEdit);
    ASSERT_NE(Mode()->GetCurrentTool(), nullptr);
    EXPECT_EQ(Mode()->GetCurrentTool()->GetName(), L"RegionEdit");
    Select({other});
    EXPECT_EQ(mEditor->ModeTools.GetCurrentModeID(), EM_Default);
    Select({region});
    // The destroyed region is still the one last selected, so the mode is decided anew only when
    // the selection change is announced.
    mLevel->DestroyActor(region);
    mEditor->GetSelectedActors().NoteSelectionChange();
    EXPECT_EQ(mEditor->ModeTools.GetCurrentModeID(), EM_Default) << "a region being destroyed keeps no mode";
}

TEST_F(RegionEditModeTest, AClickPicksOnePointAndCtrlClickTogglesOneMore)
{
    AARVRegion* region = Region<AARVRegion>({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    Select({region});
    // Two points are selected beforehand, to show that a plain click replaces the selection rather
    // than adding to it.
    Points(region)[0].bSelected = Points(region)[2].bSelected = true;
    EXPECT_TRUE(Pick(region, 1, false));
    EXPECT_EQ(Selected(region), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(region->GetRegionComponent()->CurrentPointIndex, 1);
    // From {no, yes, no}, Ctrl on point 2 gives {no, yes, yes}, and Ctrl on point 1 then gives
    // {no, no, yes}.
    EXPECT_TRUE(Pick(region, 2, true));
    EXPECT_TRUE(Pick(region, 1, true));
    EXPECT_EQ(Selected(region), (std::vector<bool>{false, false, true})) << "Ctrl-click on a selected point deselects it";
    EXPECT_EQ(region->GetRegionComponent()->CurrentPointIndex, 1) << "and still makes it current";
    // The points are 0 to 2, so index 3 is the first one outside. Such a proxy can outlast the
    // point it was drawn for.
    EXPECT_FALSE(Pick(region, 3, true)) << "a proxy past the points is not handled";

    // A click on the region's actor rather than on one of its points clears the point selection
    // and the current index, and leaves the actor selected.
    HActor onRegion(region);
    EXPECT_TRUE(Mode()->HandleClick(*mClient, &onRegion, Down(0, 0, false)));
    EXPECT_EQ(Selected(region), (std::vector<bool>(3, false)));
    EXPECT_EQ(region->GetRegionComponent()->CurrentPointIndex, -1);
    EXPECT_TRUE(mEditor->GetSelectedActors().IsSelected(region)) << "the actor selection stays";
    FViewportClick plain = Down(0, 0, false);
    EXPECT_FALSE(Mode()->HandleClick(*mClient, nullptr, plain)) << "a plain click on nothing is the editor's";
    // The same click with the other button, now even with a valid point under it: the button
    // decides before the proxy does.
    plain.Button = FEditorViewportClient::Button_Right;
    HARVRegionPoint proxy(region, Points(region)[0], 0);
    EXPECT_FALSE(Mode()->HandleClick(*mClient, &proxy, plain)) << "a right click is the context menu's";
}

TEST_F(RegionEditModeTest, AltClickOnASpawnSetInsertsBeforeTheCurrentPointWithItsOwnSpawnPoint)
{
    auto* set = Region<AARVSpecSpawnSet>({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {150, 0, 0}});
    set->setSpecId(7000000000ull); // above 32 bits: kept whole
    std::vector<AARVSpecSpawnPoint*> spawnPoints;
    for (std::size_t i = 0; i < 4; ++i)
    {
        // The pointers are kept apart from the points, so each spawn point can still be checked
        // after the insertion has shifted the list.
        spawnPoints.push_back(mLevel->SpawnActor<AARVSpecSpawnPoint>());
        spawnPoints.back()->PointIndex = static_cast<std::int32_t>(i);
        Points(set)[i].AttachedActor = spawnPoints.back();
    }
    Select({set});
    set->GetRegionComponent()->CurrentPointIndex = 2;
    // Selected beforehand, to show that adding a point clears the others and leaves only the new
    // one selected.
    Points(set)[3].bSelected = true;
    EXPECT_TRUE(Mode()->HandleClick(*mClient, nullptr, Down(30.0f, 40.0f)));
    ASSERT_EQ(Points(set).size(), 5u);
    // The new point takes index 2, the place of the point that was current, which moves to 3. The
    // current index stays 2 and so now names the new point.
    const FRegionPoint& added = Points(set)[2];
    EXPECT_EQ(set->GetRegionComponent()->CurrentPointIndex, 2);
    EXPECT_EQ(Selected(set), (std::vector<bool>{false, false, true, false, false}));
    ASSERT_NE(added.AttachedActor, nullptr);
    auto* spawned = static_cast<AARVSpecSpawnPoint*>(added.AttachedActor);
    EXPECT_NEAR(spawned->Location.X, 30.0f, 0.01f);
    EXPECT_NEAR(spawned->Location.Y, 40.0f, 0.01f);
    EXPECT_NEAR(spawned->Location.Z, mGround, 1.0f);
    EXPECT_TRUE(spawned->bHidden);
    // Above the 32-bit range, so an id narrowed anywhere on the way would not compare equal.
    EXPECT_EQ(spawned->SpawnSetId, 7000000000ull);
    EXPECT_EQ(spawned->OwningSpawnSet, set);
    EXPECT_EQ(spawned->PointIndex, 2);
    // Before the insertion, so its number stays; the two that stood at 2 and 3 move up by one.
    EXPECT_EQ(spawnPoints[1]->PointIndex, 1);
    EXPECT_EQ(spawnPoints[2]->PointIndex, 3) << "the points from the insertion on are renumbered";
    EXPECT_EQ(spawnPoints[3]->PointIndex, 4);
    // The point floats HeightOffset above the ground while its spawn point stands on the ground.
    // The set lies at the origin, so the point's own space and the world agree.
    EXPECT_NEAR(added.Location.Z, mGround + set->HeightOffset, 1.0f);
}

TEST_F(RegionEditModeTest, AltClickAppendsWithoutACurrentPointAndChangesNothingWhereItDoesNotApply)
{
    AARVRegion* area = Region<AARVRegion>({{0, 0, 0}, {100, 0, 0}});
    Select({area});
    EXPECT_TRUE(Mode()->HandleClick(*mClient, nullptr, Down(10.0f, 20.0f)));
    ASSERT_EQ(Points(area).size(), 3u);
    // Two points and no current one: the new point goes to the end at index 2 and becomes current.
    EXPECT_EQ(area->GetRegionComponent()->CurrentPointIndex, 2);
    EXPECT_NEAR(Points(area)[2].Location.X, 10.0f, 0.01f);

    // A current index left past the end still inserts inside the list.
    area->GetRegionComponent()->CurrentPointIndex = 9;
    EXPECT_TRUE(Mode()->HandleClick(*mClient, nullptr, Down(10.0f, 30.0f)));
    EXPECT_EQ(Points(area).size(), 4u);
    // An index of 9 in a list of 3 is brought back to the end, so the new point lands at 3.
    EXPECT_EQ(area->GetRegionComponent()->CurrentPointIndex, 3);

    // Another ordinary region, wanted for the case where two are selected at once.
    AARVRegion* second = Region<AARVRegion>({{0, 0, 0}});
    auto* box = mLevel->SpawnActor<AARVSpecBoxRegion>();
    auto* circle = mLevel->SpawnActor<AARVSpecCircleRegion>();
    const struct
    {
        const char* Name;
        std::vector<AActor*> Selection;
        FViewportClick Click;
    } cases[] = {
        {"no region", {}, Down(0, 0)},
        {"two regions", {area, second}, Down(0, 0)},
        {"a box", {box}, Down(0, 0)},
        {"a circle", {circle}, Down(0, 0)},
        {"empty sky", {area}, Down(9000.0f, 9000.0f)},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.Name);
        // The selection is changed without being announced, so the mode is not switched and its
        // handler itself has to turn down each case.
        mEditor->GetSelectedActors().DeselectAll();
        for (AActor* actor : test.Selection)
            mEditor->GetSelectedActors().Select(actor);
        // Summed over all four regions, so a point added to the wrong one is noticed as well. The
        // terrain ends at 200, so the click at 9000 hits nothing.
        const std::size_t before = Points(area).size() + Points(second).size() + Points(box).size() + Points(circle).size();
        EXPECT_TRUE(Mode()->HandleClick(*mClient, nullptr, test.Click)) << "an Alt-click is always handled";
        EXPECT_EQ(Points(area).size() + Points(second).size() + Points(box).size() + Points(circle).size(), before);
    }
}

// Fault: an Alt-click whose spawn point could not be made added a point without one.
TEST_F(RegionEditModeTest, AnAltClickWhoseSpawnPointCannotBeMadeAddsNoPoint)
{
    // A set outside every level has no world to spawn its point in.
    auto* loose = ConstructObject<AARVSpecSpawnSet>(AARVSpecSpawnSet::StaticClass());
    // One point is there from the start, so the check tells "nothing added" from "list emptied".
    loose->GetRegionComponent()->Points.push_back(FRegionPoint{});
    Select({loose});
    EXPECT_TRUE(Mode()->HandleClick(*mClient, nullptr, Down(10.0f, 10.0f)));
    EXPECT_EQ(Points(loose).size(), 1u);
    // The refused click leaves no trace in the current index either.
    EXPECT_EQ(loose->GetRegionComponent()->CurrentPointIndex, -1);
}

TEST_F(RegionEditModeTest, DraggingABoxCornerKeepsARectangleAndAnIncompleteBoxStaysAsItIs)
{
    auto* box = Region<AARVSpecBoxRegion>({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}});
    // Turned a quarter: the world's +Y is the box's +X.
    box->Rotation = FRotator{0, 16384, 0};
    Select({box});
    box->GetRegionComponent()->CurrentPointIndex = 0;
    Points(box)[0].bSelected = true;
    // World -X becomes the box's +Y, so the drag (-20, 10) is (10, 20) in its own space. Corner 0
    // goes to (10, 20), corner 1 takes over its Y and corner 3 its X, and corner 2 stays at (100,
    // 50).
    EXPECT_TRUE(Drag({-20.0f, 10.0f, 0.0f}, {0, 100, 0}, {0.0f, 3.0f, 9.0f}));
    // Compared with a tolerance, because turning the drag into the box's space leaves rounding
    // errors. Z is not looked at.
    const auto near = [](const FVector& aGot, float aX, float aY) {
        return std::fabs(aGot.X - aX) < 0.01f && std::fabs(aGot.Y - aY) < 0.01f;
    };
    EXPECT_TRUE(near(Points(box)[0].Location, 10.0f, 20.0f));
    EXPECT_TRUE(near(Points(box)[1].Location, 100.0f, 20.0f));
    EXPECT_TRUE(near(Points(box)[2].Location, 100.0f, 50.0f));
    EXPECT_TRUE(near(Points(box)[3].Location, 10.0f, 50.0f));
    // The drag's turn goes to the dragged corner itself.
    EXPECT_EQ(Points(box)[0].Rotation.Yaw, 100);
    EXPECT_FLOAT_EQ(box->GetRegionComponent()->Height, 3.0f) << "the box's height takes the scale's Y";

    // Loaded with two corners: left as it is, the editor moves the actor.
    auto* twoPoints = Region<AARVSpecBoxRegion>({{0, 0, 0}, {100, 0, 0}});
    Select({twoPoints});
    twoPoints->GetRegionComponent()->CurrentPointIndex = 0;
    Points(twoPoints)[0].bSelected = true;
    // False hands the drag back, and neither corner may have moved on the way.
    EXPECT_FALSE(Drag({10.0f, 10.0f, 0.0f}));
    EXPECT_EQ(Points(twoPoints)[0].Location, FVector());
    EXPECT_EQ(Points(twoPoints)[1].Location, FVector(100.0f, 0.0f, 0.0f));
}

TEST_F(RegionEditModeTest, DeleteRemovesSelectedPointsAndTheRegionsThatAreLeftWithout)
{
    // A box goes on Delete even without a selected point; the key stays the editor's.
    auto* box = Region<AARVSpecBoxRegion>({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}});
    Select({box});
    EXPECT_FALSE(mClient->InputKey(FName(L"Delete"), IE_Pressed));
    // Released again so that the key does not count as held during the drag that follows.
    mClient->InputKey(FName(L"Delete"), IE_Released);
    EXPECT_TRUE(box->IsPendingKill());

    // Holding Delete while dragging a box with a current corner destroys it.
    auto* dragged = Region<AARVSpecBoxRegion>({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}});
    Select({dragged});
    dragged->GetRegionComponent()->CurrentPointIndex = 1;
    Points(dragged)[1].bSelected = true;
    // Marks the key as held without a press event, so the deletion can only come from the drag.
    mClient->Keys.SetKey(FName(L"Delete"), true);
    EXPECT_TRUE(Drag({5.0f, 0.0f, 0.0f}));
    mClient->Keys.SetKey(FName(L"Delete"), false);
    EXPECT_TRUE(dragged->IsPendingKill());

    // The last point of an area, with its spawn point and label.
    auto* area = Region<AARVSpecRegion>({{0, 0, 0}, {100, 0, 0}});
    // The label belongs to a point by number: its PointNumber 77 matches the PointId "77" given to
    // point 1 below.
    auto* label = ConstructObject<UARVPointTextComponent>(UARVPointTextComponent::StaticClass(), area);
    label->PointNumber = 77;
    area->AttachComponent(label);
    Points(area)[1].PointId = L"77";
    Points(area)[1].AttachedActor = mLevel->SpawnActor<AARVSpecSpawnPoint>();
    // Kept in a local because the point that holds the pointer is about to leave the list.
    AActor* spawnPoint = Points(area)[1].AttachedActor;
    Select({area});
    Points(area)[1].bSelected = true;
    area->GetRegionComponent()->CurrentPointIndex = 1;
    // Handled here, unlike for the box above: points were removed, so the key must not go on to
    // delete actors.
    EXPECT_TRUE(mClient->InputKey(FName(L"Delete"), IE_Pressed));
    mClient->InputKey(FName(L"Delete"), IE_Released);
    ASSERT_EQ(Points(area).size(), 1u);
    // The current point was the one removed, so none is current any more.
    EXPECT_EQ(area->GetRegionComponent()->CurrentPointIndex, -1);
    EXPECT_TRUE(spawnPoint->IsPendingKill());
    EXPECT_EQ(std::count(area->Components.begin(), area->Components.end(), label), 0) << "the point's label is detached";
    // The only point left. Deleting it empties the region, and the mode ends with it.
    Points(area)[0].bSelected = true;
    EXPECT_TRUE(mClient->InputKey(FName(L"Delete"), IE_Pressed));
    EXPECT_TRUE(area->IsPendingKill()) << "a region without points goes";
    EXPECT_EQ(mEditor->ModeTools.GetCurrentModeID(), EM_Default);
}

// Fault: a drag with Delete held left the current index past the removed points, so the next Alt-click inserted outside the list.
TEST_F(RegionEditModeTest, DeletingWhileDraggingKeepsTheCurrentIndexInsideThePoints)
{
    AARVRegion* area = Region<AARVRegion>({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}});
    Select({area});
    area->GetRegionComponent()->CurrentPointIndex = 3;
    // The current point is one of the two deleted, and they are neighbours at the end of the list,
    // where removing one shifts the other.
    Points(area)[2].bSelected = Points(area)[3].bSelected = true;
    mClient->Keys.SetKey(FName(L"Delete"), true);
    EXPECT_TRUE(Drag({1.0f, 0.0f, 0.0f}));
    mClient->Keys.SetKey(FName(L"Delete"), false);
    ASSERT_EQ(Points(area).size(), 2u) << "both selected points go, neighbours or not";
    // Two points remain, at 0 and 1, so the index 3 comes down to 1, the last valid one.
    EXPECT_EQ(area->GetRegionComponent()->CurrentPointIndex, 1);
    EXPECT_TRUE(Mode()->HandleClick(*mClient, nullptr, Down(10.0f, 10.0f)));
    ASSERT_EQ(Points(area).size(), 3u);
    // The Alt-click inserts before the current point, so the new point takes index 1 and is
    // current.
    EXPECT_EQ(area->GetRegionComponent()->CurrentPointIndex, 1);
}

TEST_F(RegionEditModeTest, MovingScalesOncePerSelectedPointAndWithoutASelectedPointTheActorMoves)
{
    auto* path = Region<AARVSpecWayPoints>({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}, {1000.0f, 0.0f, 0.0f});
    Select({path});
    // Goes through the client as a real widget drag does: the mode turns it down, and the client
    // then moves the selected actor.
    ASSERT_TRUE(mClient->ApplyWidgetDelta({0.0f, 0.0f, 10.0f}, {}, {}));
    EXPECT_EQ(path->Location, FVector(1000.0f, 0.0f, 10.0f)) << "no point selected: the actor moves";

    // Points 0, 1 and 3, leaving a gap, so a move applied to a run of points would show at index
    // 2.
    for (std::size_t i : {0u, 1u, 3u})
        Points(path)[i].bSelected = true;
    EXPECT_TRUE(Drag({5.0f, 0.0f, 0.0f}, {}, {-1.0f, 2.0f, 0.5f}));
    // The larger of -1 and 2 is 2, added once for each of the 3 selected points: 6. The height
    // takes Z the same way, 3 * 0.5 = 1.5.
    EXPECT_FLOAT_EQ(path->GetRegionComponent()->Radius, 6.0f) << "the larger of X and Y, three times";
    EXPECT_FLOAT_EQ(path->GetRegionComponent()->Height, 1.5f);
    EXPECT_EQ(Points(path)[0].Location, FVector(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(Points(path)[2].Location, FVector(200.0f, 0.0f, 0.0f)) << "an unselected point stays";
    // Still where the first drag left it: points moved by the mode do not take the actor along.
    EXPECT_EQ(path->Location, FVector(1000.0f, 0.0f, 10.0f));
    // Called directly rather than through Drag, so Ctrl is not held.
    EXPECT_FALSE(Mode()->InputDelta(*mClient, {5.0f, 0.0f, 0.0f}, {}, {})) << "neither widget nor Ctrl: no move";
    EXPECT_EQ(Points(path)[0].Location, FVector(5.0f, 0.0f, 0.0f));

    // The toolbar's Scale makes the widget's drags scale.
    ASSERT_TRUE(Run(IDM_TOOL_SCALE));
    // Only the widget's mode is checked, after each of the two commands.
    EXPECT_EQ(mEditor->ModeTools.WidgetMode, EWidgetMode::Scale);
    ASSERT_TRUE(Run(IDM_TOOL_TRANSLATE));
    EXPECT_EQ(mEditor->ModeTools.WidgetMode, EWidgetMode::Translate);
}

TEST_F(RegionEditModeTest, DuplicatingASpawnSetPointGivesTwoPointsOnOneSpawnPoint)
{
    auto* set = Region<AARVSpecSpawnSet>({{0, 0, 0}, {50, 0, 0}});
    AActor* spawnPoint = mLevel->SpawnActor<AARVSpecSpawnPoint>();
    Points(set)[1].AttachedActor = spawnPoint;
    Points(set)[1].PointId = L"12";
    Points(set)[1].bSelected = true;
    Select({set});
    // True tells the caller that the mode has done the duplication and no actor is to be copied.
    EXPECT_TRUE(Mode()->DuplicateSelected());
    ASSERT_EQ(Points(set).size(), 3u);
    EXPECT_EQ(Points(set)[1].AttachedActor, spawnPoint);
    // The spawn point is shared and not copied: both entries point to the same actor.
    EXPECT_EQ(Points(set)[2].AttachedActor, spawnPoint);
    EXPECT_EQ(Points(set)[1].PointId, L"12");
    EXPECT_EQ(Selected(set), (std::vector<bool>{false, true, false})) << "the copy is selected, the source not";
    // With no point selected the call must decline, which lets the editor's own duplication run.
    for (FRegionPoint& point : Points(set))
        point.bSelected = false;
    EXPECT_FALSE(Mode()->DuplicateSelected()) << "nothing selected: the editor duplicates actors";
}

TEST_F(RegionEditModeTest, PointsAreDrawnAsPicksInTheirColoursWithTheWidgetAtTheCurrentPoint)
{
    AARVRegion* area = Region<AARVRegion>({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {500.0f, 0.0f, 0.0f});
    Select({area});
    // One point for each look: 0 is unselected, 1 is selected and current, 2 is selected only.
    Points(area)[1].bSelected = Points(area)[2].bSelected = true;
    area->GetRegionComponent()->CurrentPointIndex = 1;
    // Collects what is drawn, so points, lines and their hit proxies can be read back without a
    // window.
    FEditorDrawInterface draw;
    Mode()->Render(draw);
    ASSERT_EQ(draw.NumPoints(), 3u);
    ASSERT_EQ(draw.NumLines(), 3u) << "one direction line a point";
    const auto& points = draw.GetPoints();
    // Unselected is small and yellow, current is large and green, and selected but not current is
    // red.
    EXPECT_EQ(points[0].Size, 15.0f);
    EXPECT_EQ(points[0].Color, (FLinearColor{2, 2, 0, 1}));
    EXPECT_EQ(points[1].Size, 25.0f);
    EXPECT_EQ(points[1].Color, (FLinearColor{0, 2, 0, 1}));
    EXPECT_EQ(points[2].Color, (FLinearColor{2, 0, 0, 1}));
    // Drawn in world space: the actor at X 500 plus the point's own 100.
    EXPECT_EQ(points[1].Position, FVector(600.0f, 0.0f, 0.0f));
    auto* proxy = dynamic_cast<HARVRegionPoint*>(points[2].Proxy.get());
    ASSERT_NE(proxy, nullptr);
    // The index drawn into the proxy is what a later click uses to find its point.
    EXPECT_EQ(proxy->Index, 2);
    EXPECT_EQ(proxy->Region, area);
    // The direction lines carry no proxy, so a click on one picks no point.
    EXPECT_EQ(draw.GetLines()[0].Proxy, nullptr);
    FVector widget;
    ASSERT_TRUE(Mode()->GetWidgetLocation(widget));
    // The widget stands at the current point, index 1, and not at the actor's origin or between
    // the selected points.
    EXPECT_EQ(widget, FVector(600.0f, 0.0f, 0.0f));
}

// The square shows that sides meeting at a corner do not count as crossing. The bow tie's first
// and third segments cross at (50, 50) even while it is open. In the last two cases only the
// closing side, from (100, 100) back to (0, 0), makes the difference.
TEST_F(RegionEditModeTest, TheOutlineCrossesOnlyWhereTwoSegmentsDo)
{
    const struct
    {
        const char* Name;
        std::vector<FVector> Points;
        bool bClosed;
        bool bCrossing;
    } cases[] = {
        {"a square", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, true, false},
        {"a bow tie", {{0, 0, 0}, {100, 100, 0}, {100, 0, 0}, {0, 100, 0}}, false, true},
        {"crossed by its closing side", {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}}, true, true},
        {"the same path open", {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}}, false, false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.Name);
        AARVRegion* region = Region<AARVRegion>({});
        for (const FVector& at : test.Points)
            Points(region).push_back(FRegionPoint{at, {}, false, nullptr, {}});
        region->GetRegionComponent()->bClosed = test.bClosed;
        // Called by hand because the points were written straight into the list, past the mode's
        // own editing.
        region->GetRegionComponent()->UpdateSelfIntersection();
        EXPECT_EQ(region->GetRegionComponent()->bSelfIntersecting, test.bCrossing);
    }
}

namespace
{
    // What a region's points are, by value: undo makes the region anew, so
    // it is found again by name.
    struct FPointsState
    {
        std::vector<FVector> Locations;
        std::vector<FString> Attached;
        // Compares both lists element by element, order included.
        bool operator==(const FPointsState&) const = default;
    };

    // Actors marked for destruction are passed over, because a replaced region can still be in the
    // level under the same name. If no live region has the name the state is empty, which differs
    // from that of any region with points.
    FPointsState StateOf(ULevel& aLevel, const FString& aName)
    {
        FPointsState state;
        for (AActor* actor : aLevel.GetActors())
            if (actor != nullptr && !actor->IsPendingKill() && actor->GetName() == aName && actor->IsA(AARVRegion::StaticClass()))
                for (const FRegionPoint& point : static_cast<AARVRegion*>(actor)->GetRegionComponent()->Points)
                {
                    state.Locations.push_back(point.Location);
                    // A destroyed spawn point is recorded as an empty name, so both lists keep the
                    // same length and a dead link still shows up as a difference.
                    const bool live = point.AttachedActor != nullptr && !point.AttachedActor->IsPendingKill();
                    state.Attached.push_back(live ? point.AttachedActor->GetName() : FString());
                }
        return state;
    }
}

TEST_F(RegionEditModeTest, EveryPointEditIsOneUndoStepThatRedoMakesAgain)
{
    struct FCase
    {
        const char* Name;
        const wchar_t* Description;
        std::function<void(AARVSpecSpawnSet&)> Edit;
    };
    // Each edit is paired with the description its undo step must carry. The lambdas call the
    // fixture's helpers and run later in the loop, within this same test.
    const std::vector<FCase> cases = {
        {"move", L"Move Actors",
         [&](AARVSpecSpawnSet&) {
             // As the widget's drag runs: inside its transaction.
             mEditor->Trans.Begin(L"Move Actors");
             // Two drag steps inside one transaction, so the single undo below has to take back 10
             // units and not just the last 5.
             EXPECT_TRUE(Drag({5.0f, 0.0f, 0.0f}));
             EXPECT_TRUE(Drag({5.0f, 0.0f, 0.0f}));
             mEditor->Trans.End();
         }},
        {"add", L"Add Point", [&](AARVSpecSpawnSet&) { EXPECT_TRUE(Mode()->HandleClick(*mClient, nullptr, Down(30.0f, 40.0f))); }},
        {"delete", L"Delete Points", [&](AARVSpecSpawnSet&) { EXPECT_TRUE(mClient->InputKey(FName(L"Delete"), IE_Pressed)); }},
        {"duplicate", L"Duplicate", [&](AARVSpecSpawnSet&) { EXPECT_TRUE(Run(IDM_DUPLICATE)); }},
    };
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(test.Name);
        // Empties the history left by the previous case. Otherwise the check that nothing more can
        // be undone would fail for the wrong reason.
        mEditor->Trans.Reset();
        auto* set = Region<AARVSpecSpawnSet>({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
        for (FRegionPoint& point : Points(set))
        {
            auto* spawnPoint = mLevel->SpawnActor<AARVSpecSpawnPoint>();
            spawnPoint->OwningSpawnSet = set;
            point.AttachedActor = spawnPoint;
        }
        // An actor outside the edit, which neither the edit nor its undo may destroy or move.
        AActor* untouched = mLevel->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(7, 7, 7));
        Select({set});
        Points(set)[1].bSelected = true;
        set->GetRegionComponent()->CurrentPointIndex = 1;
        // Copied now, because set may no longer be the live region once the undo has run. The sets
        // of earlier cases are still in the level, and the name tells them apart.
        const FString name = set->GetName();
        const FPointsState before = StateOf(*mLevel, name);

        test.Edit(*set);
        const FPointsState edited = StateOf(*mLevel, name);
        // Makes sure that the edit did something; otherwise an undo without effect would pass.
        ASSERT_NE(edited, before);
        ASSERT_EQ(mEditor->Trans.GetUndoDescription(), test.Description);

        ASSERT_TRUE(Run(IDM_UNDO));
        EXPECT_EQ(StateOf(*mLevel, name), before);
        EXPECT_FALSE(mEditor->Trans.CanUndo()) << "one step";
        EXPECT_FALSE(untouched->IsPendingKill());
        EXPECT_EQ(untouched->Location, FVector(7, 7, 7));
        // The set made anew owns its spawn points again, and is still selected.
        const std::vector<AARVRegion*> selected = Selection().GetSelectedOf<AARVRegion>();
        ASSERT_EQ(selected.size(), 1u);
        for (const FRegionPoint& point : Points(selected.front()))
        {
            ASSERT_NE(point.AttachedActor, nullptr);
            // Each spawn point must name the set now in the level as its owner, not the one that
            // was replaced.
            EXPECT_EQ(static_cast<AARVSpecSpawnPoint*>(point.AttachedActor)->OwningSpawnSet, selected.front());
        }

        ASSERT_TRUE(Run(IDM_REDO));
        // After the redo the locations must match exactly, while for the spawn points only their
        // number is compared, not their names.
        EXPECT_EQ(StateOf(*mLevel, name).Locations, edited.Locations);
        EXPECT_EQ(StateOf(*mLevel, name).Attached.size(), edited.Attached.size());
    }
}

TEST_F(RegionEditModeTest, DeletingTheLastPointTakesTheRegionAwayInOneUndoStep)
{
    // A single point away from the origin, so a point brought back with default values would be
    // noticed.
    AARVRegion* area = Region<AARVRegion>({{10, 20, 0}});
    const FString name = area->GetName();
    Select({area});
    Points(area)[0].bSelected = true;
    EXPECT_TRUE(mClient->InputKey(FName(L"Delete"), IE_Pressed));
    // The region goes in the same key press that removes its last point, so both have to lie in
    // one transaction.
    ASSERT_TRUE(area->IsPendingKill());
    ASSERT_TRUE(Run(IDM_UNDO));
    // Looked up by name, not through area, which is the destroyed actor. Region and point must
    // both be back after one undo.
    EXPECT_EQ(StateOf(*mLevel, name).Locations, (std::vector<FVector>{{10, 20, 0}}));
    EXPECT_FALSE(mEditor->Trans.CanUndo());
}
