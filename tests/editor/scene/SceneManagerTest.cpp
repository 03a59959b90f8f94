// The scene manager's model on a scratch editor world: which actors the
// spawn-point filter lists, the grid's rows, the selection of picked rows
// and the context menu's point-set lookup.
#include "editor/scene/SceneManager.h"
#include "editor/scene/SceneManagerEditor.h"
#include "editor/spec/SpecEditor.h"
#include "tests/editor/EditorTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "platform/engine/UnBrush.h"
#include "platform/engine/UnPackage.h"
#include "world/ARVSpecActors.h"
#include "world/ARVSpecId.h"

#include <algorithm>
#include <memory>

namespace
{
    // Gives each test a scene manager on the fixture's editor and builders for the spawn points it
    // lists.
    class SceneManagerTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            EditorFixture::SetUp();
            // Made after the base set-up, because the manager takes the editor that is created
            // there.
            mOwned = std::make_unique<FSceneManager>(*mEditor);
        }
        void TearDown() override
        {
            // The manager goes first, as it was built on the editor that the base class tears
            // down.
            mOwned.reset();
            EditorFixture::TearDown();
        }

        // Takes the id as the signed 32-bit number the point stores, so larger unsigned ids have
        // to be cast by the caller.
        AARVSpecSpawnPoint* Point(std::int32_t aId, std::int32_t aSystemId = 0, const FString& aAnnotation = L"")
        {
            auto* point = mLevel->SpawnActor<AARVSpecSpawnPoint>();
            point->PointId = aId;
            point->PointSystemId = aSystemId;
            point->Annotation = aAnnotation;
            return point;
        }

        // A spawn set of three points, each with its spawn point (full ids 4294967308 + index).
        AARVSpecSpawnSet* Set(std::vector<AARVSpecSpawnPoint*>& aPoints)
        {
            auto* set = mLevel->SpawnActor<AARVSpecSpawnSet>(NAME_None, FVector{1000, 0, 0});
            UARVRegionComponent* component = set->GetRegionComponent();
            component->Points.resize(3);
            for (std::size_t index = 0; index < 3; ++index)
            {
                const std::uint64_t id = 4294967308ull + index;
                // Only the low 32 bits fit into the point. 4294967308 is 2^32 + 12, so the three
                // points store 12, 13 and 14, while the full id goes into the component as text.
                AARVSpecSpawnPoint* point = Point(static_cast<std::int32_t>(static_cast<std::uint32_t>(id)));
                point->Location = FVector{1000.0f + 200.0f * static_cast<float>(index), 0, 0};
                // The link runs both ways: the point knows its set and index, and the component's
                // entry knows the point's actor.
                point->OwningSpawnSet = set;
                point->PointIndex = static_cast<std::int32_t>(index);
                component->Points[index].AttachedActor = point;
                component->Points[index].PointId = FormatSpecId(id);
                // All three start selected, so a later pick has to clear two of them and not just
                // set one.
                component->Points[index].bSelected = true;
                aPoints.push_back(point);
            }
            return set;
        }

        // Fills the grid anew at each call, so a changed filter takes effect, but row references
        // taken earlier no longer hold.
        std::vector<AActor*> Listed()
        {
            mOwned->PopulateGrid();
            std::vector<AActor*> actors;
            for (const FSceneManager::FRow& row : mOwned->GetRows())
                actors.push_back(row.Actor);
            return actors;
        }
        // True for exactly one row, so an actor listed twice counts as not listed.
        bool IsListed(const AActor* aActor) { return std::ranges::count(Listed(), aActor) == 1; }
        // Looks in the rows of the last fill and does not refill them. An actor that is not there
        // gives the number of rows, which is no valid index; tests check for that where the row
        // could be missing.
        std::size_t RowOf(const AActor* aActor) const
        {
            const auto& rows = mOwned->GetRows();
            return static_cast<std::size_t>(std::ranges::find(rows, aActor, &FSceneManager::FRow::Actor) - rows.begin());
        }

        std::unique_ptr<FSceneManager> mOwned;
    };
}

// All cases share one world, but each has its own manager, so an id stored by one case cannot leak
// into the next.
TEST_F(SceneManagerTest, TheSpawnPointFilterListsByStoredIdsAndAnnotationAndKeepsOtherActors)
{
    AARVSpecSpawnPoint* five = Point(5, 7, L"patrol");
    AARVSpecSpawnPoint* twelve = Point(12, 7, L"North GUARD post");
    AARVSpecSpawnPoint* twelveOther = Point(12, 8);
    AARVSpecSpawnPoint* zero = Point(0);
    // No filter of the spawn points may remove this one.
    AActor* other = mLevel->SpawnActor<AARVSpecActor>();
    // A free point whose id's low half reads negative as a signed number.
    AARVSpecSpawnPoint* high = Point(static_cast<std::int32_t>(3000000000u));
    // The same 32 bits read as unsigned are 2^32 - 5 = 4294967291, so both spellings have to find
    // this point.
    AARVSpecSpawnPoint* minusFive = Point(-5, -7);
    // The first of these stores 12 like two of the free points, yet a filter of 12 must not list
    // it: a point of a set is matched by its full id, 4294967308.
    std::vector<AARVSpecSpawnPoint*> setPoints;
    Set(setPoints);

    struct FCase
    {
        const char* What;
        // Entered texts are confirmed with the box's Enter handler, while Typed ones only stand in
        // the box. The member pointer says which box is meant.
        std::vector<std::pair<FString FSpawnPointFilter::*, FString>> Entered;
        std::vector<std::pair<FString FSpawnPointFilter::*, FString>> Typed;
        std::vector<const AActor*> Expected;
    };
    const auto id = &FSpawnPointFilter::PlacebenchIdBox;
    const auto system = &FSpawnPointFilter::SystemIdBox;
    const auto annotation = &FSpawnPointFilter::AnnotationBox;
    // A filter works with the value stored at Enter, but an empty box turns it off. So 5 entered
    // and 12 typed still lists point 5, and a cleared box lists everything. A stored 0 is a filter
    // like any other and finds the point with id 0. Ids past 32 bits are not cut down: 4294967301
    // is 2^32 + 5 and must not find point 5.
    const FCase cases[] = {
        {"no filter", {}, {}, {five, twelve, twelveOther, zero, high, minusFive, setPoints[0], setPoints[1], setPoints[2]}},
        {"12 entered", {{id, L"12"}}, {}, {twelve, twelveOther}},
        {"12 entered, then the box cleared", {{id, L"12"}}, {{id, L""}}, {five, twelve, twelveOther, zero, high, minusFive, setPoints[0], setPoints[1], setPoints[2]}},
        {"5 entered, then 12 typed", {{id, L"5"}}, {{id, L"12"}}, {five}},
        {"12 and system 7", {{id, L"12"}, {system, L"7"}}, {}, {twelve}},
        {"annotation guard", {{annotation, L"guard"}}, {}, {twelve}},
        {"a set point's full id", {{id, L"4294967309"}}, {}, {setPoints[1]}},
        {"an id past 32 bits matches no low half", {{id, L"4294967301"}}, {}, {}},
        {"the id of a negative low half", {{id, L"3000000000"}}, {}, {high}},
        {"text that is no number stores 0", {{id, L"abc"}}, {}, {zero}},
        {"a system id past 32 bits", {{system, L"4294967303"}}, {}, {}},
        // "-5" was read as 0, and a negative low half could not be typed as the spawn point shows it.
        {"a negative id as the point shows it", {{id, L"-5"}}, {}, {minusFive}},
        {"a negative low half in signed form", {{id, L"-1294967296"}}, {}, {high}},
        {"a negative system id", {{system, L"-7"}}, {}, {minusFive}},
        {"the same point by its unsigned id", {{id, L"4294967291"}}, {}, {minusFive}},
        {"below the signed 32-bit range stores 0", {{id, L"-2147483649"}}, {}, {zero}},
        {"a sign without digits stores 0", {{id, L"-"}}, {}, {zero}},
    };
    for (const FCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.What);
        FSceneManager manager(*mEditor);
        // The text goes into the box before the handler is called, because the handler reads it
        // from there.
        const auto enter = [&manager](FString FSpawnPointFilter::*aBox, const FString& aText) {
            manager.SpawnPoints.*aBox = aText;
            if (aBox == &FSpawnPointFilter::PlacebenchIdBox)
                manager.OnPlacebenchIdEnter();
            else if (aBox == &FSpawnPointFilter::SystemIdBox)
                manager.OnSystemIdEnter();
            else
                manager.OnAnnotationEnter();
        };
        for (const auto& [box, text] : testCase.Entered)
            enter(box, text);
        // No handler is called, so the stored values stay as they were.
        for (const auto& [box, text] : testCase.Typed)
            manager.SpawnPoints.*box = text;
        manager.PopulateGrid();
        std::vector<const AActor*> spawnPoints;
        bool otherListed = false;
        for (const FSceneManager::FRow& row : manager.GetRows())
        {
            if (row.Actor->IsA(AARVSpecSpawnPoint::StaticClass()))
                spawnPoints.push_back(row.Actor);
            otherListed = otherListed || row.Actor == other;
        }
        // The order counts as well: the rows are expected in the order in which the points were
        // spawned.
        EXPECT_EQ(spawnPoints, testCase.Expected);
        EXPECT_TRUE(otherListed) << "actors other than spawn points stay listed";
    }
}

TEST_F(SceneManagerTest, TheGridHasNineColumnsAndTheBrowsersOwnFilters)
{
    AARVSpecActor* marker = mLevel->SpawnActor<AARVSpecActor>(FName(L"GateMarker"), FVector{1, 2.5f, -3});
    marker->Tag = FName(L"praxis");
    AActor* brush = mLevel->SpawnActor<ABrush>(FName(L"Floor"));
    AARVSpecSpawnPoint* point = Point(3);

    mOwned->PopulateGrid();
    const std::size_t row = RowOf(marker);
    ASSERT_LT(row, mOwned->GetRows().size());
    // A reference into the current rows, good only until the next fill. IsListed below refills
    // them, so the column checks come first.
    const auto& columns = mOwned->GetRows()[row].Columns;
    EXPECT_EQ(columns[0], L"GateMarker");
    EXPECT_EQ(columns[1], L"praxis");
    EXPECT_EQ(columns[2], L"ARVSpecActor");
    // Each coordinate is shown with two decimals, so 2.5 becomes 2.50.
    EXPECT_EQ(columns[6], L"1.00, 2.50, -3.00");
    EXPECT_FALSE(IsListed(brush)) << "brushes wait for ShowBrushes";

    mOwned->bShowBrushes = true;
    EXPECT_TRUE(IsListed(brush));
    // Part of a name is enough and case is ignored: "gatem" finds GateMarker and drops the brush
    // and the point.
    mOwned->NameFilter = L"gatem";
    EXPECT_EQ(Listed(), std::vector<AActor*>{marker});
    mOwned->NameFilter.clear();
    // Brushes are still switched on here, so the brush can only drop out because of its type.
    mOwned->TypeFilter = AARVSpecActor::StaticClass();
    EXPECT_TRUE(IsListed(point)) << "the type list keeps derived classes";
    EXPECT_FALSE(IsListed(brush));
    const std::vector<UClass*> classes = mOwned->GetActorClasses();
    EXPECT_NE(std::ranges::find(classes, ABrush::StaticClass()), classes.end());
}

// Regression: the Package column named the actors' outer ("Transient") for
// every actor instead of the map its level is saved into.
TEST_F(SceneManagerTest, ThePackageColumnNamesTheMapOfTheActorsLevel)
{
    AActor* chunkActor = mLevel->SpawnActor<AARVSpecActor>(FName(L"InChunk"));
    // The column shows the last part of the package path, without "Maps/".
    mLevel->Package = UPackage::ForMap(L"Maps/ChunkedSample-00000000");
    mOwned->PopulateGrid();
    ASSERT_LT(RowOf(chunkActor), mOwned->GetRows().size());
    EXPECT_EQ(mOwned->GetRows()[RowOf(chunkActor)].Columns[7], L"ChunkedSample-00000000");

    // A level without a package must still get its row, with the column left empty.
    mLevel->Package = nullptr;
    mOwned->PopulateGrid();
    EXPECT_EQ(mOwned->GetRows()[RowOf(chunkActor)].Columns[7], L"") << "an untitled world's level is saved nowhere yet";
}

// Three picks in a row on one filled grid: a point of a set, a free point and an actor that has
// been destroyed.
TEST_F(SceneManagerTest, APickedSpawnPointOfASetSelectsTheSetWithThatPointCurrent)
{
    std::vector<AARVSpecSpawnPoint*> points;
    AARVSpecSpawnSet* set = Set(points);
    AARVSpecSpawnPoint* free = Point(40);
    free->Location = FVector{-5000, 0, 0};
    AActor* before = mLevel->SpawnActor<AARVSpecActor>();
    // Something else is selected beforehand, so the check below also shows that a pick replaces
    // the selection.
    Select({before});
    mOwned->PopulateGrid();
    const FVector cameraBefore = mEditor->Camera.Location;

    mOwned->SelectGridActors({RowOf(points[1])});
    EXPECT_EQ(Selection().GetSelected(), std::vector<UObject*>{set});
    const UARVRegionComponent* component = set->GetRegionComponent();
    // The current index and the selection flags must agree: of the three flags that Set turned on,
    // only the picked point's stays.
    EXPECT_EQ(component->CurrentPointIndex, 1);
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_EQ(component->Points[index].bSelected, index == 1) << index;
    EXPECT_NE(mEditor->Camera.Location, cameraBefore) << "the view frames the set";
    // The dot product with the view direction, divided by the distance, is the cosine of the angle
    // between them. Over 0.99 means that the set lies within about 8 degrees of the middle of the
    // view.
    const FVector toSet = set->Location - mEditor->Camera.Location;
    const FVector view = mEditor->Camera.Rotation.Vector();
    EXPECT_GT((toSet.X * view.X + toSet.Y * view.Y + toSet.Z * view.Z) / toSet.Size(), 0.99f)
        << "the camera looks at it";

    mOwned->SelectGridActors({RowOf(free)});
    EXPECT_EQ(Selection().GetSelected(), std::vector<UObject*>{free}) << "a point without a set is selected itself";

    // A row whose actor has left the world since the grid was filled selects nothing.
    const std::size_t row = RowOf(before);
    // The row number was taken before this and the grid is not refilled, so the row still names an
    // actor that is no longer in the world. The pick must notice that and leave the earlier
    // selection alone.
    GWorld->DestroyActor(before);
    mOwned->SelectGridActors({row});
    EXPECT_EQ(Selection().GetSelected(), std::vector<UObject*>{free});
}

TEST_F(SceneManagerTest, PickedRowsAreSelectedAtOnceOnlyWithAutoFocus)
{
    AARVSpecSpawnPoint* point = Point(1);
    mOwned->PopulateGrid();
    // Without bAutoFocus, picking rows leaves the selection empty; the same call selects at once
    // when the flag is on.
    mOwned->OnRowsPicked({RowOf(point)});
    EXPECT_EQ(Selection().Num(), 0u);
    mOwned->bAutoFocus = true;
    mOwned->OnRowsPicked({RowOf(point)});
    EXPECT_EQ(Selection().GetSelected(), std::vector<UObject*>{point});
}

TEST_F(SceneManagerTest, SelectPlacebenchBrowsesTheFirstSelectedSpecRegionWithAnId)
{
    RegisterSpecEditor(mRegistry);
    EXPECT_TRUE(mRegistry.Commands.HasHandler(IDM_SELECT_PLACEBENCH));
    EXPECT_TRUE(mRegistry.Commands.HasHandler(IDM_SCENE_MANAGER));

    // Never given an id, so it has to be passed over although it is a region.
    auto* withoutId = mLevel->SpawnActor<AARVSpecRegion>();
    auto* fortyTwo = mLevel->SpawnActor<AARVSpecBoxRegion>();
    fortyTwo->setSpecId(42);
    auto* seven = mLevel->SpawnActor<AARVSpecRegion>();
    seven->setSpecId(7);
    AActor* plain = mLevel->SpawnActor<AARVSpecActor>();

    std::vector<std::uint64_t> browsed;
    // Takes the place of the real browser: it records each requested id and reports success.
    const auto browse = [&browsed](std::uint64_t aId) {
        browsed.push_back(aId);
        return true;
    };
    // The search follows the order of selection: plain is no region, withoutId has no id, fortyTwo
    // is taken and seven is not asked for any more. fortyTwo is a box region, so derived classes
    // count too.
    Select({plain, withoutId, fortyTwo, seven});
    EXPECT_TRUE(OnSelectPlacebench(Selection(), browse));
    EXPECT_EQ(browsed, std::vector<std::uint64_t>{42}) << "one request, for the first region with an id";

    browsed.clear();
    Select({plain, withoutId});
    // With nothing to browse the result is false and the callback is not called at all.
    EXPECT_FALSE(OnSelectPlacebench(Selection(), browse));
    EXPECT_TRUE(browsed.empty());
}
