/*
 * Tests of the region and spec actors on their own and through a map: the text form of ids, the
 * class chosen for a shape and set type, outlines, bounds, deletion lists, factories and the round
 * trip through map text. The id tests need no world. The others share a fixture that builds a
 * world with its persistent level before each test and shuts the object system down after it.
 * Actors are spawned straight into that world or by a factory, changed through public members, and
 * then made to react by a call such as an update, a post-edit or a destruction. Expected values
 * are written out by hand, so a change of a rule shows up here as a changed number.
 */
#include "world/ARVActorFactories.h"
#include "world/ARVPointTextComponent.h"
#include "world/ARVSpecActors.h"
#include "world/ARVSpecId.h"
#include "world/WorldActors.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
    // Gives each test a new UWorld, also published as GWorld, and its persistent level. The
    // pointers are good until TearDown, which ends the object system they belong to.
    class WorldSpecActorsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Registration comes first, because the tests spawn these classes and look some of
            // them up by name.
            RegisterWorldActorClasses();
            mWorld = ConstructObject<UWorld>();
            // A rooted object is kept by garbage collection; otherwise the world would hang on
            // references the collector may not see.
            mWorld->AddToRoot();
            GWorld = mWorld;
            mLevel = ULevel::GetPersistentLevel(mWorld);
        }
        void TearDown() override
        {
            // Some tests switch the editor flag on and leave it on, and a failed ASSERT returns
            // before a test's own reset. Clearing it here keeps the next test in game mode.
            GIsEditor = false;
            GWorld = nullptr;
            // Comes last, once GWorld no longer points at an object that is about to go.
            UObject::StaticExit();
        }

        // Spawns by T's own class, which is what makes the unchecked downcast valid. The location
        // defaults to the origin, so tests that leave it out can read point offsets as world
        // positions.
        template <class T>
        T* Spawn(const FVector& aLocation = FVector())
        {
            return static_cast<T*>(mWorld->SpawnActor(T::StaticClass(), NAME_None, aLocation));
        }

        UWorld* mWorld = nullptr;
        ULevel* mLevel = nullptr;
    };
}

TEST(SpecIdTest, DecimalTextOfSixtyFourBits)
{
    // Twenty digits, the longest text an id can have. A detour through a signed or floating-point
    // type would not bring it back unchanged.
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(FormatSpecId(largest), L"18446744073709551615");
    EXPECT_EQ(ParseSpecId(FormatSpecId(largest)), largest);
    EXPECT_EQ(FormatSpecId(0), L"0");
    // Zero doubles as "no id": empty text, text without a leading digit and a number too large all
    // read the same as a written 0.
    EXPECT_EQ(ParseSpecId(L""), 0u);
    EXPECT_EQ(ParseSpecId(L"abc"), 0u);
    EXPECT_EQ(ParseSpecId(L"42x7"), 42u) << "parsing stops at the first non-digit";
    EXPECT_EQ(ParseSpecId(L"18446744073709551616"), 0u) << "beyond 64 bits is no id";
}

// With an empty set type the shape alone decides, and a shape that is not recognised falls back to
// AARVSpecRegion. With a set type given, Points needs a known one and the fallback is gone, so the
// answer can be null.
TEST_F(WorldSpecActorsTest, ClassLookupByShapeAndSetType)
{
    struct Case
    {
        const wchar_t* mShape;
        const wchar_t* mSetType;
        UClass* mClass;
    };
    // The pair "boundingbox" and "BoundingBox" shows that case counts: the first misses the box
    // class and gets the fallback. "Cylinder" with "Anything" shows that box and cylinder shapes
    // do not look at the set type.
    const Case cases[] = {
        {L"BoundingBox", L"", AARVSpecBoxRegion::StaticClass()},
        {L"Cylinder", L"", AARVSpecCircleRegion::StaticClass()},
        {L"Points", L"", AARVSpecWayPoints::StaticClass()},
        {L"SpawnSet", L"", AARVSpecSpawnSet::StaticClass()},
        {L"PolyogonalArea", L"", AARVSpecRegion::StaticClass()},
        {L"boundingbox", L"", AARVSpecRegion::StaticClass()},
        {L"BoundingBox", L"AreaSet", AARVSpecBoxRegion::StaticClass()},
        {L"Cylinder", L"Anything", AARVSpecCircleRegion::StaticClass()},
        {L"Points", L"WayPoint", AARVSpecWayPoints::StaticClass()},
        {L"Points", L"SpawnSet", AARVSpecSpawnSet::StaticClass()},
        {L"Points", L"AreaSet", nullptr},
        {L"PolyogonalArea", L"AreaSet", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(appToUTF8(FString(c.mShape) + L"/" + c.mSetType));
        EXPECT_EQ(AARVRegion::ClassForTypes(c.mShape, c.mSetType), c.mClass);
    }
}

TEST_F(WorldSpecActorsTest, TheFamilyAnswersItsQuestionsByClass)
{
    // What one class is expected to answer right after spawning, before anything has been set on
    // it.
    struct Row
    {
        UClass* mClass;
        bool mEdit;
        const wchar_t* mShape;
        const wchar_t* mSet;
        bool mRadius;
        bool mHeight;
        std::size_t mDefaultPoints;
    };
    // The box starts with four points, its corners, and the others with one. Box and circle refuse
    // point editing, as their shape follows from the class and not from a drawn outline.
    const Row rows[] = {
        {AARVRegion::StaticClass(), true, L"PolyogonalArea", L"AreaSet", false, false, 1},
        {AARVSpecRegion::StaticClass(), true, L"PolyogonalArea", L"AreaSet", false, true, 1},
        {AARVSpecBoxRegion::StaticClass(), false, L"BoundingBox", L"AreaSet", false, true, 4},
        {AARVSpecCircleRegion::StaticClass(), false, L"Cylinder", L"AreaSet", true, true, 1},
        {AARVSpecSpawnSet::StaticClass(), true, L"Points", L"SpawnSet", false, false, 1},
        {AARVSpecWayPoints::StaticClass(), true, L"Points", L"WayPoint", true, false, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(appToUTF8(row.mClass->GetName()));
        auto* region = static_cast<AARVRegion*>(mWorld->SpawnActor(row.mClass));
        // Stops here on a failed spawn, since the checks below go through the pointer.
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->canEditPoints(), row.mEdit);
        EXPECT_EQ(region->getRegionType(), row.mShape);
        EXPECT_EQ(region->getSetType(), row.mSet);
        EXPECT_EQ(region->hasRadius(), row.mRadius);
        EXPECT_EQ(region->hasHeight(), row.mHeight);
        EXPECT_EQ(region->GetRegionComponent()->Points.size(), row.mDefaultPoints) << "points given on spawn";
    }
    auto* set = Spawn<AARVSpecSpawnSet>();
    // The offset is added to the height alone: z 3 + 50 = 53, while x and y pass through.
    set->HeightOffset = 50.0f;
    EXPECT_EQ(set->transformPointLocation(FVector(1, 2, 3)), FVector(1, 2, 53));
}

TEST_F(WorldSpecActorsTest, RegionsDrawTheirOutlineInTheEditorOnly)
{
    auto* region = Spawn<AARVRegion>();
    UARVRegionComponent* component = region->GetRegionComponent();
    // Together with the first point, left as spawned, this makes a square outline with sides of
    // 100 units.
    component->Points.resize(4);
    component->Points[1].Location = FVector(100, 0, 0);
    component->Points[2].Location = FVector(100, 100, 0);
    component->Points[3].Location = FVector(0, 100, 0);
    std::vector<FWorldLine> lines;
    component->GetDynamicLines(lines);
    EXPECT_TRUE(lines.empty()) << "the game does not show regions";

    // Nothing about the component changes between the two calls; the global flag alone turns the
    // drawing on.
    GIsEditor = true;
    component->GetDynamicLines(lines);
    // Three strokes a point, and the open outline's three edges.
    EXPECT_EQ(lines.size(), 4u * 3u + 3u);
    // The list is emptied so that the next count covers one call: 12 strokes + 4 walls + 8 edges =
    // 24 lines, against 15 for the open outline.
    lines.clear();
    component->bClosed = true;
    component->Height = 50.0f;
    component->bHighlighted = true;
    component->GetDynamicLines(lines);
    // Closed: a wall a point, every edge at the foot and at the top, shut.
    EXPECT_EQ(lines.size(), 4u * 3u + 4u + 4u * 2u);
    EXPECT_EQ(lines.back().Color, (FLinearColor{1.0f, 0.0f, 0.0f, 1.0f})) << "highlighted in red";

    // Regression: the editor's play drew the designers' outlines over the game.
    lines.clear();
    GIsPlayInEditorWorld = true;
    component->GetDynamicLines(lines);
    // Reset before the check, because TearDown does not touch this flag. GIsEditor is still true
    // during the call, so the play flag has to win over it.
    GIsPlayInEditorWorld = false;
    EXPECT_TRUE(lines.empty()) << "play in the editor shows the level as the game does";
}

TEST_F(WorldSpecActorsTest, BoundsAreAtLeastAThousandUnitsWide)
{
    // The region stands away from the origin, so a mix-up of world and local positions would
    // change the expected values.
    auto* region = Spawn<AARVSpecRegion>(FVector(100, 200, 300));
    UARVRegionComponent* component = region->GetRegionComponent();
    component->Points.resize(2);
    // Point locations are relative to the region. The points span 400 by 200 by 3000: the first
    // two are raised to 1000 and the third is already larger.
    component->Points[1].Location = FVector(400, 200, 3000);
    // Cleared so that the extent checked below must come from UpdateBounds and not from the spawn.
    component->BoundsBoxExtent = FVector();
    component->UpdateBounds();
    // The bounds are centred on the actor and not on its points, whose middle would be (300, 300,
    // 1800).
    EXPECT_EQ(component->BoundsOrigin, FVector(100, 200, 300));
    // The box widened to (1000, 1000, 1000): extent half of (1000, 1000, 3000).
    EXPECT_EQ(component->BoundsBoxExtent, FVector(500, 500, 1500));
    // The radius is the largest of the three extents. The box's half diagonal would be about 1658.
    EXPECT_FLOAT_EQ(component->BoundsSphereRadius, 1500.0f);
}

TEST_F(WorldSpecActorsTest, DestroyedIdsEnterTheDeletedListsOnceAndAnEditTakesThemOff)
{
    auto* point = Spawn<AARVSpecSpawnPoint>();
    // A spawn point holds its id as text, while the deleted list holds numbers, so destruction has
    // to parse "42" into 42.
    point->SpecId = L"42";
    ASSERT_TRUE(mWorld->DestroyActor(point));
    // Undo brings the point back as a new actor with the same record.
    auto* restored = Spawn<AARVSpecSpawnPoint>();
    restored->SpecId = L"42";
    ASSERT_TRUE(mWorld->DestroyActor(restored));
    // Two actors with the same id were destroyed, but the list names records and not actors, so 42
    // stands in it once.
    EXPECT_EQ(mWorld->DeletedSpawnPointIds, (std::vector<std::uint64_t>{42}));

    auto* again = Spawn<AARVSpecSpawnPoint>();
    again->SpecId = L"42";
    // A scale other than the default, so that post-edit handling that resets it would show.
    again->DrawScale3D = FVector(2, 2, 2);
    // An edit means the record is wanted again. The id is matched by value, as this actor is not
    // one of those destroyed.
    again->PostEditChangeProperty();
    EXPECT_TRUE(mWorld->DeletedSpawnPointIds.empty());
    EXPECT_EQ(again->DrawScale3D, FVector(2, 2, 2)) << "no engine post-edit handling for spawn points";

    // Its SpecId is left as spawned. The list was found empty just before, so an entry here could
    // come from this actor alone.
    auto* unsaved = Spawn<AARVSpecSpawnPoint>();
    ASSERT_TRUE(mWorld->DestroyActor(unsaved));
    EXPECT_TRUE(mWorld->DeletedSpawnPointIds.empty()) << "id 0 is no record";
}

// Regression: a region destroyed twice (after an undo) put its id on the
// deleted list twice, so the commit deleted the record twice.
TEST_F(WorldSpecActorsTest, ARegionDestroyedTwiceLeavesOneDeletedEntry)
{
    // The second round plays the actor that an undo brought back: a new object carrying the id of
    // the first.
    for (int round = 0; round < 2; ++round)
    {
        auto* region = Spawn<AARVSpecCircleRegion>();
        // Larger than 32 bits hold. Cut to 32 bits it would come out as 2705032704 and fail the
        // comparison below.
        region->setSpecId(7000000000ull);
        ASSERT_TRUE(mWorld->DestroyActor(region));
    }
    EXPECT_EQ(mWorld->DeletedPointSetIds, (std::vector<std::uint64_t>{7000000000ull}));
    auto* restored = Spawn<AARVSpecCircleRegion>();
    restored->setSpecId(7000000000ull);
    restored->PostEditChangeProperty();
    EXPECT_TRUE(mWorld->DeletedPointSetIds.empty());
}

TEST_F(WorldSpecActorsTest, RefreshMovesAttachedActorsAndLabelsToTheirPoints)
{
    // Placed off the origin to tell the two results apart: an attached actor gets a world
    // position, a label one relative to the region.
    auto* region = Spawn<AARVSpecWayPoints>(FVector(1000, 0, 0));
    auto* follower = Spawn<AARVSpecSpawnPoint>();
    UARVRegionComponent* component = region->GetRegionComponent();
    component->Points = {FRegionPoint{FVector(10, 20, 30), FRotator(), false, follower, L"5"},
                         FRegionPoint{FVector(40, 50, 60), FRotator(), false, nullptr, L"4294967301"}};
    auto* label = ConstructObject<UARVPointTextComponent>(UARVPointTextComponent::StaticClass(), region);
    // Labels find their point by its id read as a number, here the first point's "5". Were the
    // second id cut to 32 bits it would also read as 5, and the label could end up at that point.
    label->PointNumber = 5;
    region->AttachComponent(label);
    // 2^32 + 5: its low bits are 5, but ids this large have no label.
    auto* other = ConstructObject<UARVPointTextComponent>(UARVPointTextComponent::StaticClass(), region);
    // A new label starts at -1, which stands for no point, so the refresh must leave it where it
    // is.
    EXPECT_EQ(other->PointNumber, -1);
    region->AttachComponent(other);
    // The refresh happens in this call; filling in Points and attaching the labels has moved
    // nothing the test relies on.
    region->ForceUpdateComponents(false, false);
    // 1000 + 10 along x. The label below keeps x at 10 and is lifted 100 above its point, from 30
    // to 130.
    EXPECT_EQ(follower->Location, FVector(1010, 20, 30));
    EXPECT_EQ(label->Translation, FVector(10, 20, 130));
    EXPECT_EQ(other->Translation, FVector());
}

// The middle component of the rotator is the yaw. A box drops the other two, so it stays upright;
// a plain spec region takes all three.
TEST_F(WorldSpecActorsTest, BoxRegionsTurnAboutTheVerticalAxisOnly)
{
    auto* box = Spawn<AARVSpecBoxRegion>();
    box->EditorApplyRotation(FRotator{100, 200, 300});
    EXPECT_EQ(box->Rotation, (FRotator{0, 200, 0}));
    auto* area = Spawn<AARVSpecRegion>();
    area->EditorApplyRotation(FRotator{100, 200, 300});
    EXPECT_EQ(area->Rotation, (FRotator{100, 200, 300}));
}

TEST_F(WorldSpecActorsTest, FactoriesMakeTheClassTheirNameNames)
{
    struct Case
    {
        UClass* mFactory;
        UClass* mActor;
    };
    const Case cases[] = {
        {UARVActorFactoryWaypoint::StaticClass(), AARVSpecWayPoints::StaticClass()},
        {UARVActorFactorySpawnPoint::StaticClass(), AARVSpecSpawnPoint::StaticClass()},
        {UARVActorFactoryRegion::StaticClass(), AARVSpecRegion::StaticClass()},
        {UARVActorFactoryCircleRegion::StaticClass(), AARVSpecCircleRegion::StaticClass()},
        {UARVActorFactoryBoxRegion::StaticClass(), AARVSpecBoxRegion::StaticClass()},
        {UARVActorFactorySpawnSet::StaticClass(), AARVSpecSpawnSet::StaticClass()},
    };
    // The factory class is known at run time only, so the object is built from its UClass and used
    // through the base type.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.mFactory->GetName()));
        EXPECT_EQ(c.mFactory->GetPackageName(), L"Engine");
        // The lookup goes by package and class name joined with a dot, so the package name checked
        // above is part of the key.
        EXPECT_NE(UClass::StaticFindClass(L"Engine." + c.mFactory->GetName()), nullptr) << "registered";
        auto* factory = static_cast<UActorFactory*>(UObject::StaticConstructObject(c.mFactory, nullptr));
        const FVector at(10, 20, 30);
        AActor* actor = factory->CreateActor(&at, nullptr, nullptr);
        ASSERT_NE(actor, nullptr);
        // Compares the exact class. IsA would also accept a class derived from the expected one.
        EXPECT_EQ(actor->GetClass(), c.mActor);
    }
}

TEST_F(WorldSpecActorsTest, TheCoverNodeFactoryRefusesWhileItsClassIsNotRegistered)
{
    auto* factory = ConstructObject<UARVActorFactoryCoverNode>();
    FString error;
    // Whether the class exists depends on what is linked into the program. The refusal can be
    // tested only where it is absent, so the test skips itself otherwise.
    if (UClass::StaticFindClass(UARVActorFactoryCoverNode::CoverNodeClassPath) != nullptr)
        GTEST_SKIP() << "the cover-node class is registered in this build";
    EXPECT_FALSE(factory->CanCreateActor(error));
    EXPECT_EQ(error, L"Could not create actor: the cover-node class Engine.ARVSpecCoverNode is not registered");
    // Counted before the attempt to show that a refused creation leaves no actor behind in the
    // level, besides returning null.
    const std::size_t actors = mLevel->GetActors().size();
    EXPECT_EQ(factory->CreateActor(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(mLevel->GetActors().size(), actors);
}

TEST_F(WorldSpecActorsTest, SpawnSetFactoryRaisesTheSetAndGivesItASpawnPointAtTheClick)
{
    // The factory adds the spawn point in the editor only, so the flag must be set before
    // CreateActor.
    GIsEditor = true;
    auto* factory = ConstructObject<UARVActorFactorySpawnSet>();
    auto* archetype = ConstructObject<AARVSpecSpawnSet>();
    // The archetype carries the height: the set is placed at click height plus offset, 0 + 50 =
    // 50.
    archetype->HeightOffset = 50.0f;
    const FVector click(100, 200, 0);
    auto* set = static_cast<AARVSpecSpawnSet*>(factory->CreateActor(&click, nullptr, archetype));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Location, FVector(100, 200, 50));
    const auto& points = set->GetRegionComponent()->Points;
    ASSERT_FALSE(points.empty());
    // The cast gives null both for an empty slot and for an actor of another class, so the next
    // line catches either.
    auto* point = dynamic_cast<AARVSpecSpawnPoint*>(points.front().AttachedActor);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->OwningSpawnSet, set);
    EXPECT_EQ(point->Location, click);
    // A refresh moves attached actors to their points. The spawn point must come out at height 0
    // again, 50 below the set, and not be pulled up to it.
    set->ForceUpdateComponents(false, false);
    EXPECT_EQ(point->Location, click) << "the point stays below the raised set";

    GIsEditor = false;
    // One more actor than before means the set alone; in the editor the same call also brings a
    // spawn point.
    const std::size_t actors = mLevel->GetActors().size();
    ASSERT_NE(factory->CreateActor(&click, nullptr, archetype), nullptr);
    EXPECT_EQ(mLevel->GetActors().size(), actors + 1) << "outside the editor the set comes alone";
}

TEST_F(WorldSpecActorsTest, RegionsAndSpecActorsSurviveSavingAndLoadingTheMap)
{
    auto* set = Spawn<AARVSpecSpawnSet>(FVector(10, 20, 30));
    // The largest id checks that all 64 bits pass through the map text.
    set->setSpecId(std::numeric_limits<std::uint64_t>::max());
    set->RegionName = L"North camp";
    set->HeightOffset = 25.0f;
    // Below the set's first point by the height offset.
    auto* point = Spawn<AARVSpecSpawnPoint>(FVector(10, 20, 5));
    // Regression: the owning set's id was read into 32 bits and lost.
    point->SpawnSetId = 5000000000ull;
    point->SpecId = L"77";
    point->SpawnTableName = L"Wolves";
    // The link runs both ways: the point names its set, and the set's first region point names the
    // actor. Both must be found again by the loader.
    point->OwningSpawnSet = set;
    UARVRegionComponent* component = set->GetRegionComponent();
    // The first point has a rotation, an attached actor and an id, the second almost nothing, so
    // written and left-out values are both covered. A yaw of 16384 is a quarter turn.
    component->Points = {FRegionPoint{FVector(0, 0, 0), FRotator{0, 16384, 0}, false, point, L"12"},
                         FRegionPoint{FVector(500, 0, 0), FRotator(), false, nullptr, L""}};
    component->Radius = 150.0f;
    component->bClosed = true;
    // A long path: its points take several lines.
    auto* path = Spawn<AARVSpecWayPoints>();
    UARVRegionComponent* pathPoints = path->GetRegionComponent();
    pathPoints->Points.resize(40);
    // Multiples of 10.5 and the value -3.25 are exact in a float, so their decimal text does not
    // depend on rounding. The 17th point has index 16 and x = 16 * 10.5 = 168.
    for (std::size_t i = 0; i < pathPoints->Points.size(); ++i)
        pathPoints->Points[i].Location = FVector(static_cast<float>(i) * 10.5f, -3.25f, 7.0f);

    const FMapData saved = ExportLevel(*mLevel, FVector());
    const std::string text = WriteMapText(saved);
    FMapData parsed;
    std::string error;
    ASSERT_TRUE(ParseMapText(text, "Test.umap", parsed, error)) << error;
    // The text no longer depends on the actors, so the level can be emptied. Whatever is found
    // afterwards was made by the loader, and the pointers taken before must not be used again.
    mWorld->CleanupWorld();
    ASSERT_TRUE(SpawnMapActors(*mLevel, parsed, FVector(), "Test.umap", error)) << error;
    // Exporting the loaded level and comparing whole texts covers all that the export writes,
    // including properties not checked one by one below.
    EXPECT_EQ(WriteMapText(ExportLevel(*mLevel, FVector())), text) << "the same world";
    EXPECT_NE(text.find("  Points=Location=(X=168,Y=-3.25,Z=7); "), std::string::npos) << "the 17th point opens a line";

    AARVSpecSpawnSet* loadedSet = nullptr;
    AARVSpecSpawnPoint* loadedPoint = nullptr;
    // One set and one spawn point were saved, so the class is enough to find them.
    for (AActor* actor : mLevel->GetActors())
    {
        if (actor->IsA(AARVSpecSpawnSet::StaticClass()))
            loadedSet = static_cast<AARVSpecSpawnSet*>(actor);
        if (actor->IsA(AARVSpecSpawnPoint::StaticClass()))
            loadedPoint = static_cast<AARVSpecSpawnPoint*>(actor);
    }
    ASSERT_NE(loadedSet, nullptr);
    ASSERT_NE(loadedPoint, nullptr);
    EXPECT_EQ(loadedSet->getSpecId(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(loadedPoint->SpawnSetId, 5000000000ull);
    // The link must lead to the newly loaded set, which is a different object from the one that
    // was saved.
    EXPECT_EQ(loadedPoint->OwningSpawnSet, loadedSet);
    ASSERT_EQ(loadedSet->GetRegionComponent()->Points.size(), 2u);
    EXPECT_EQ(loadedSet->GetRegionComponent()->Points[0].AttachedActor, loadedPoint);
    EXPECT_EQ(loadedSet->GetRegionComponent()->Points[0].getPointId(), 12u);
}

TEST_F(WorldSpecActorsTest, BadRegionValuesRefuseTheMapWithTheirLine)
{
    // The bad id sits in the second point of the third line. ParseSpecId would read "abc" as 0,
    // but a map is refused instead of losing an id silently.
    const std::string text = "ARVMap 1\n"
                             "Begin Actor Class=Engine.ARVSpecRegion Name=Area\n"
                             "  Points=Location=(X=0,Y=0,Z=0); Location=(X=1,Y=0,Z=0) PointId=abc\n"
                             "End Actor\n";
    FMapData parsed;
    std::string error;
    // Parsing checks the form of the text and succeeds. The values are converted when the actors
    // are spawned, so the refusal comes from there, still with the file name and line.
    ASSERT_TRUE(ParseMapText(text, "Bad.umap", parsed, error)) << error;
    EXPECT_FALSE(SpawnMapActors(*mLevel, parsed, FVector(), "Bad.umap", error));
    EXPECT_NE(error.find("Bad.umap:3:"), std::string::npos) << error;
}
