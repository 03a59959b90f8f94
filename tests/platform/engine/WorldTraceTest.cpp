/*
 * Checks line traces, pawn movement, the view's draw list, world ticking and component detachment
 * against one small map, whose simple geometry lets the expected numbers be worked out by hand.
 * Before each case the fixture writes the map and its assets to a scratch content folder, loads
 * them into a new world and spawns a pawn, so the cases start from the same scene. The movement
 * cases set the pawn's fields directly, step PerformPhysics with fixed time steps and then compare
 * position, velocity and physics mode. A change to the map's layout or the pawn's cylinder shifts
 * the expected values throughout.
 */
#include "WorldTestSupport.h"

#include "tests/ReferenceCheck.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayerStart.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorldInfo.h"
#include "platform/engine/UnWorldRenderer.h"

namespace
{
    // A small map on disk: a flat terrain at height 0 from (0, 0) to
    // (1000, 1000), a crate of 100 units standing at (500, 500), a pawn at
    // (200, 200) with a cylinder of radius 30 and half-height 50.
    class TraceTest : public WorldTest::WorldFixture
    {
    protected:
        // The order matters: the base makes the world and points the content root at the sample
        // content, UseScratchContent then redirects it, and the files must exist before the map
        // that names them is loaded.
        void SetUp() override
        {
            WorldFixture::SetUp();
            UseScratchContent();
            // Eleven samples a side make ten cells; at a DrawScale3D of 100 they span the 1000
            // units.
            WriteHeights("Maps/Small/Heights.png", 11, 32768);
            CopySample("Meshes/Environment/Crate.glb");
            // The map does not name this body; only the draw list case loads it.
            CopySample("Characters/HumanMale/Body.glb");
            WriteFile("Maps/Small.umap", "ARVMap 1\n"
                                         "Begin Actor Class=Engine.Terrain Name=Ground\n"
                                         "  DrawScale3D=(X=100,Y=100,Z=1)\n"
                                         "  Heightmap=Maps.Small.Heights\n"
                                         "End Actor\n"
                                         "Begin Actor Class=Engine.StaticMeshActor Name=Crate\n"
                                         "  Location=(X=500,Y=500,Z=0)\n"
                                         "  StaticMesh=Meshes.Environment.Crate\n"
                                         "End Actor\n");
            std::string error;
            ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Small", error)) << error;
            // The spawn point is the cylinder's middle, so Z 50 with a half-height of 50 puts the
            // feet on the terrain at 0. The movement cases check for this same 50 as "standing on
            // the ground".
            mPawn = static_cast<APawn*>(mWorld->SpawnActor(APawn::StaticClass(), NAME_None, FVector(200, 200, 50)));
            ASSERT_NE(mPawn, nullptr);
            mPawn->CylinderComponent->SetCylinderSize(30.0f, 50.0f);
        }

        // Spawned anew by SetUp and owned by the world; the base TearDown destroys it with the
        // other objects.
        APawn* mPawn = nullptr;
    };
}

TEST_F(TraceTest, TracesHitWhatTheirFlagsSelect)
{
    struct Case
    {
        const char* name;
        FVector start;
        FVector end;
        std::uint32_t flags;
        const char* hitClass; // null: no hit
        // Location and normal are read only when a hit is expected; the rows for a miss leave them
        // empty.
        FVector location;
        FVector normal;
    };
    // The expected points follow from the map: the crate's near face is at 500 - 50 = 450, the
    // pawn's side at 200 - 30 = 170 and its top at 50 + 50 = 100. The same line down through the
    // crate appears with different flags, ending at 100 on the crate or at 0 on the terrain below
    // it.
    const Case cases[] = {
        {"down onto the terrain", {300, 300, 500}, {300, 300, -500}, TRACE_Terrain, "Terrain", {300, 300, 0}, {0, 0, 1}},
        {"down onto the crate", {500, 500, 500}, {500, 500, -500}, TRACE_World, "StaticMeshActor", {500, 500, 100}, {0, 0, 1}},
        {"the crate is not terrain", {500, 500, 500}, {500, 500, -500}, TRACE_Terrain, "Terrain", {500, 500, 0}, {0, 0, 1}},
        {"terrain only, missing it", {-500, -500, 500}, {-500, -500, -500}, TRACE_Terrain, nullptr, {}, {}},
        {"sideways into the crate", {0, 520, 50}, {1000, 520, 50}, TRACE_LevelGeometry, "StaticMeshActor", {450, 520, 50}, {-1, 0, 0}},
        {"into the pawn's side", {0, 200, 50}, {400, 200, 50}, TRACE_Pawns, "Pawn", {170, 200, 50}, {-1, 0, 0}},
        {"onto the pawn's top", {200, 200, 500}, {200, 200, -500}, TRACE_Pawns | TRACE_Terrain, "Pawn", {200, 200, 100}, {0, 0, 1}},
        {"past the pawn", {0, 300, 50}, {400, 300, 50}, TRACE_Pawns, nullptr, {}, {}},
        {"pawns not selected", {0, 200, 50}, {400, 200, 50}, TRACE_Terrain | TRACE_LevelGeometry, nullptr, {}, {}},
        {"no flags", {300, 300, 500}, {300, 300, -500}, 0, nullptr, {}, {}},
        {"the camera's flags", {500, 500, 500}, {500, 500, -500}, 0x2086, "StaticMeshActor", {500, 500, 100}, {0, 0, 1}},
        {"the pick's flags", {200, 200, 500}, {200, 200, -500}, 0x260DF, "Pawn", {200, 200, 100}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FCheckResult hit;
        // LineTrace takes the end before the start; swapping them would trace the line backwards
        // and hit the opposite faces.
        const bool hitSomething = mWorld->LineTrace(hit, nullptr, c.end, c.start, c.flags);
        // An ASSERT here leaves the whole test, so later rows do not run, but a null hit.Actor is
        // never dereferenced below.
        ASSERT_EQ(hitSomething, c.hitClass != nullptr);
        if (c.hitClass == nullptr)
        {
            EXPECT_EQ(hit.Actor, nullptr);
            // A miss reports the full length of the line as travelled.
            EXPECT_EQ(hit.Time, 1.0f);
            continue;
        }
        ASSERT_NE(hit.Actor, nullptr);
        EXPECT_EQ(appToUTF8(hit.Actor->GetClass()->GetName()), c.hitClass);
        EXPECT_NEAR((hit.Location - c.location).Size(), 0.0f, 0.5f);
        EXPECT_NEAR((hit.Normal - c.normal).Size(), 0.0f, 1e-3f);
        // Time is the fraction of the line covered at the hit. Sideways into the crate it is 450 /
        // 1000 = 0.45, into the pawn's side 170 / 400 = 0.425.
        EXPECT_NEAR(hit.Time, (hit.Location - c.start).Size() / (c.end - c.start).Size(), 1e-4f);
    }
}

TEST_F(TraceTest, TheSourceActorIsNotHitAndAStartInsideACylinderHitsAtOnce)
{
    FCheckResult hit;
    // The line runs up through the pawn's cylinder, and only pawns are selected, so naming the
    // pawn as the source is what leaves nothing to hit.
    EXPECT_FALSE(mWorld->LineTrace(hit, mPawn, {200, 200, -500}, {200, 200, 500}, TRACE_Pawns));
    // The start at Z 60 lies inside the cylinder, which reaches from 0 to 100, so the hit comes at
    // time 0 rather than where the line leaves it.
    ASSERT_TRUE(mWorld->LineTrace(hit, nullptr, {200, 200, -500}, {200, 200, 60}, TRACE_Pawns));
    EXPECT_EQ(hit.Actor, mPawn);
    EXPECT_EQ(hit.Time, 0.0f);
    // Destroyed actors are gone from traces.
    mWorld->DestroyActor(mPawn);
    // The source is null here, so the miss can only come from the pawn being gone.
    EXPECT_FALSE(mWorld->LineTrace(hit, nullptr, {200, 200, -500}, {200, 200, 500}, TRACE_Pawns));
}

TEST_F(TraceTest, AWalkingPawnStaysOnTheGroundAndAJumpComesBackDown)
{
    mPawn->Physics = PHYS_Walking;
    mPawn->GroundSpeed = 300.0f;
    mPawn->AccelRate = 2000.0f;
    mPawn->JumpZ = 400.0f;
    mPawn->PawnFlags |= PAWN_CanMove;
    mPawn->Acceleration = FVector(2000.0f, 0.0f, 0.0f);
    // One second in all: at up to 300 units a second from X 200 the pawn passes 300 even with its
    // run-up, and at Y 200 it stays clear of the crate.
    for (int frame = 0; frame < 30; ++frame)
        mPawn->PerformPhysics(1.0f / 30.0f);
    EXPECT_GT(mPawn->Location.X, 300.0f);
    EXPECT_NEAR(mPawn->Location.Z, 50.0f, 0.01f);
    EXPECT_LE(mPawn->Velocity.Size(), 300.0f + 1e-3f);
    EXPECT_NE(mPawn->Base, nullptr);

    // Without acceleration the jump is judged on its height alone, not on where a run would carry
    // it.
    mPawn->Acceleration = FVector();
    ASSERT_TRUE(mPawn->DoJump());
    EXPECT_EQ(mPawn->Physics, PHYS_Falling);
    float highest = mPawn->Location.Z;
    // The loop ends on landing; the limit of 120 frames, two seconds, keeps a pawn that never
    // lands from hanging the test.
    for (int frame = 0; frame < 120 && mPawn->Physics == PHYS_Falling; ++frame)
    {
        mPawn->PerformPhysics(1.0f / 60.0f);
        highest = std::max(highest, mPawn->Location.Z);
    }
    EXPECT_EQ(mPawn->Physics, PHYS_Walking);
    // The pawn's middle starts at 50, so this asks for a rise of more than 100 units.
    EXPECT_GT(highest, 150.0f);
    EXPECT_NEAR(mPawn->Location.Z, 50.0f, 0.01f);
}

TEST_F(TraceTest, TheDrawListHoldsWhatTheViewSees)
{
    mPawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    FSceneViewInit init;
    init.ViewLocation = FVector(-800.0f, 500.0f, 600.0f);
    init.ViewRotation = FRotator{-4000, 0, 0};
    FWorldDrawList list;
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    // Terrain, crate and the pawn's body; the body with its bones.
    ASSERT_EQ(list.Records.size(), 3u);
    const auto skinned = std::find_if(list.Records.begin(), list.Records.end(),
                                      [](const FWorldDrawRecord& aRecord) { return aRecord.NumBones > 0; });
    // The iterator must be known to point at a record before it is dereferenced below.
    ASSERT_NE(skinned, list.Records.end());
    EXPECT_EQ(skinned->NumBones, 17u);
    // The list's bones are exactly this one body's, since no other record is skinned.
    EXPECT_EQ(list.Bones.size(), 17u);

    // Looking away, the crate and the pawn are culled.
    init.ViewRotation = FRotator{0, 32768, 0};
    // The same list is filled again, so the build must drop the earlier contents: the 17 bones
    // from the first view may not remain.
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    EXPECT_EQ(list.Culled, 2u);
    EXPECT_TRUE(list.Bones.empty());
}

TEST_F(TraceTest, AWalkingPawnWithNoGroundAtAllBelowKeepsItsHeight)
{
    // Far outside the terrain, which starts at (0, 0), so no ground lies below at any depth.
    mPawn->Location = FVector(-5000.0f, -5000.0f, 300.0f);
    mPawn->Physics = PHYS_Walking;
    for (int frame = 0; frame < 10; ++frame)
        mPawn->PerformPhysics(0.1f);
    EXPECT_EQ(mPawn->Physics, PHYS_Walking);
    // Compared exactly: without ground the height must not drift even by a rounding step.
    EXPECT_EQ(mPawn->Location.Z, 300.0f);
    // Above the terrain's edge it finds ground below and falls to it.
    mPawn->Location = FVector(100.0f, 100.0f, 300.0f);
    // Three seconds, enough to fall the 250 units from 300 to a standing height of 50 and be
    // walking again.
    for (int frame = 0; frame < 60; ++frame)
        mPawn->PerformPhysics(0.05f);
    EXPECT_EQ(mPawn->Physics, PHYS_Walking);
    EXPECT_NEAR(mPawn->Location.Z, 50.0f, 0.01f);
}

TEST_F(TraceTest, TheWorldTicksTheActorsOfItsLevels)
{
    mPawn->Physics = PHYS_Walking;
    mPawn->PawnFlags |= PAWN_CanMove;
    mPawn->GroundSpeed = 100.0f;
    mPawn->Acceleration = FVector(0.0f, 1000.0f, 0.0f);
    const float before = mPawn->Location.Y;
    // PerformPhysics is not called here, so movement along Y shows that the world's tick reached
    // the pawn.
    mWorld->Tick(0.1f);
    EXPECT_GT(mPawn->Location.Y, before);
}

// Regression: at the terrain's edge a walking pawn walked on into the void at
// its last height, and a jump carried it over the edge.
TEST_F(TraceTest, TheWorldsEdgeStopsAWalkAndAJump)
{
    mPawn->Physics = PHYS_Walking;
    mPawn->GroundSpeed = 300.0f;
    mPawn->JumpZ = 400.0f;
    mPawn->PawnFlags |= PAWN_CanMove;
    mPawn->Location = FVector(900.0f, 200.0f, 50.0f);
    mPawn->Acceleration = FVector(2000.0f, 0.0f, 0.0f);
    // Two seconds at up to 300 units a second would cover far more than the 100 units left to the
    // edge, so the pawn is pressed against it for much of the loop.
    for (int frame = 0; frame < 60; ++frame)
        mPawn->PerformPhysics(1.0f / 30.0f);
    EXPECT_EQ(mPawn->Physics, PHYS_Walking);
    EXPECT_LE(mPawn->Location.X, 1000.0f);
    EXPECT_GT(mPawn->Location.X, 950.0f) << "it walked up to the edge";
    EXPECT_NEAR(mPawn->Location.Z, 50.0f, 0.01f);

    // The acceleration still points outward, so the jump is pushed against the edge the whole time
    // it is in the air.
    ASSERT_TRUE(mPawn->DoJump());
    for (int frame = 0; frame < 120 && mPawn->Physics == PHYS_Falling; ++frame)
        mPawn->PerformPhysics(1.0f / 60.0f);
    EXPECT_EQ(mPawn->Physics, PHYS_Walking) << "it landed";
    EXPECT_LE(mPawn->Location.X, 1000.0f);
    EXPECT_NEAR(mPawn->Location.Z, 50.0f, 0.01f);

    // Walking back in from the edge still works.
    mPawn->Acceleration = FVector(-2000.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 10; ++frame)
        mPawn->PerformPhysics(1.0f / 30.0f);
    EXPECT_LT(mPawn->Location.X, 950.0f);
}

// Regression: a pawn walking into a crate stuck to it; only walking back
// freed it. At an angle it now slides along the face and round the crate;
// straight at it, it stops at the face, never inside.
TEST_F(TraceTest, AWalkingPawnSlidesAlongWhatBlocksItAndNeverEntersIt)
{
    mPawn->Physics = PHYS_Walking;
    mPawn->GroundSpeed = 300.0f;
    mPawn->AccelRate = 2000.0f;
    mPawn->PawnFlags |= PAWN_CanMove;
    const auto inCrate = [&] {
        // The pawn's middle within two thirds of its radius of the crate
        // (100 units round (500, 500)): its side may graze a corner, no more.
        const float dx = std::max(std::fabs(mPawn->Location.X - 500.0f) - 50.0f, 0.0f);
        // Each of dx and dy is the distance beyond the crate's face on that axis, and 0 within its
        // span. At (420, 500) they are 30 and 0, a distance of 30, which counts as outside; 20 is
        // two thirds of the radius of 30.
        const float dy = std::max(std::fabs(mPawn->Location.Y - 500.0f) - 50.0f, 0.0f);
        return std::hypot(dx, dy) < 20.0f;
    };
    struct Walk
    {
        const char* what;
        FVector from;
        FVector acceleration;
        bool passes; // past the crate's far side along Y
    };
    // Both accelerations have a length of 2000, as 1600 and 1200 make a 3-4-5 triangle. Both
    // starts lie within the crate's span of 450 to 550 along Y, so the pawn meets the face; only
    // the first has a part along Y to slide with.
    for (const Walk& walk : {Walk{"at an angle", FVector(380.0f, 480.0f, 50.0f), FVector(1600.0f, 1200.0f, 0.0f), true},
                             Walk{"straight on", FVector(380.0f, 500.0f, 50.0f), FVector(2000.0f, 0.0f, 0.0f), false}})
    {
        mPawn->Location = walk.from;
        // Both walks use the same pawn, so speed left from the first would bend the second.
        mPawn->Velocity = FVector();
        mPawn->Acceleration = walk.acceleration;
        bool entered = false;
        for (int frame = 0; frame < 60; ++frame)
        {
            mPawn->PerformPhysics(1.0f / 30.0f);
            // Kept from frame to frame, so passing through the crate is caught even when the walk
            // ends outside it.
            entered = entered || inCrate();
        }
        EXPECT_FALSE(entered) << walk.what;
        EXPECT_NEAR(mPawn->Location.Z, 50.0f, 0.01f) << walk.what;
        if (walk.passes)
            EXPECT_GT(mPawn->Location.Y, 600.0f) << walk.what << ": it went round the crate";
        else
            EXPECT_NEAR(mPawn->Location.X, 420.0f, 1.0f) << walk.what << ": it stands a radius from the face";
    }
}

// Regression: a pawn that fell below the world fell for ever.
TEST_F(TraceTest, APawnBelowKillZGoesBackToWhereItLastStood)
{
    mWorld->GetWorldInfo()->KillZ = -500.0f;
    mPawn->Physics = PHYS_Falling;
    mPawn->Location = FVector(200.0f, 200.0f, -600.0f);
    // SetUp runs no physics, so this is the pawn's first step and no standing place has been
    // recorded yet.
    mPawn->PerformPhysics(0.1f);
    EXPECT_LT(mPawn->Location.Z, -600.0f) << "never stood anywhere: it has no place to go back to";

    mPawn->Location = FVector(300.0f, 300.0f, 50.0f);
    mPawn->Physics = PHYS_Walking;
    // One walking step on the terrain is enough to record (300, 300, 50) as the place to return
    // to.
    mPawn->PerformPhysics(0.1f);
    mPawn->Location = FVector(-4000.0f, -4000.0f, -600.0f);
    mPawn->Physics = PHYS_Falling;
    // A real falling speed, so that the zero velocity expected below shows it was cleared on the
    // return.
    mPawn->Velocity = FVector(0.0f, 0.0f, -900.0f);
    mPawn->PerformPhysics(0.1f);
    EXPECT_EQ(mPawn->Physics, PHYS_Walking);
    EXPECT_NEAR((mPawn->Location - FVector(300.0f, 300.0f, 50.0f)).Size(), 0.0f, 0.01f);
    EXPECT_EQ(mPawn->Velocity, FVector());
}

// A part taken off a pawn (its light environment replaced by an appearance's) stayed in the pawn's field, reported and used as its part.
TEST_F(TraceTest, APartTakenOffAPawnIsNoLongerItsPart)
{
    // Compares addresses only and never reads through aObject, so it may be asked about an object
    // that the garbage collector has already destroyed.
    const auto live = [](const UObject* aObject) {
        for (FObjectIterator it; it; ++it)
            if (*it == aObject)
                return true;
        return false;
    };
    // The pointers are copied first because detaching clears the pawn's own fields. This plain
    // array does not keep the parts alive through the collection below.
    UActorComponent* parts[] = {mPawn->LightEnvironment, mPawn->Mesh, mPawn->CylinderComponent};
    for (UActorComponent* part : parts)
    {
        SCOPED_TRACE(appToUTF8(part->GetName()));
        mPawn->DetachComponent(part);
        EXPECT_EQ(part->Owner, nullptr);
    }
    EXPECT_EQ(mPawn->LightEnvironment, nullptr);
    EXPECT_EQ(mPawn->Mesh, nullptr);
    EXPECT_EQ(mPawn->CylinderComponent, nullptr);
    // A further field that can refer to a part; it too may not go on pointing at one taken off.
    EXPECT_EQ(mPawn->CollisionComponent, nullptr);
    EXPECT_EQ(BadReferences(), "");
    UObject::CollectGarbage();
    for (const UActorComponent* part : parts)
        EXPECT_FALSE(live(part)) << "nothing holds a part taken off";
    // The pawn is still in the world's level, so the collection must take its parts without taking
    // it.
    EXPECT_TRUE(live(mPawn));
}

TEST_F(TraceTest, AFlyingPawnKeepsItsHeightAndMeetsWallsOnlyWhileItCollidesWithTheWorld)
{
    // Regression: a flying pawn did not move at all.
    for (const bool collide : {true, false})
    {
        SCOPED_TRACE(collide);
        // In line with the crate's middle along Y and at half its height, so the flight runs
        // straight at its near face at X 450.
        mPawn->Location = FVector(200.0f, 500.0f, 50.0f);
        mPawn->Velocity = FVector();
        mPawn->Physics = PHYS_Flying;
        mPawn->bCollideWorld = collide;
        mPawn->GroundSpeed = 300.0f;
        mPawn->AccelRate = 2000.0f;
        mPawn->Acceleration = FVector(2000.0f, 0.0f, 0.0f);
        // Three seconds at up to 300 units a second is enough to pass X 700, well beyond the
        // crate's far face at 550, when nothing stops the pawn.
        for (int frame = 0; frame < 90; ++frame)
            mPawn->PerformPhysics(1.0f / 30.0f);
        EXPECT_EQ(mPawn->Physics, PHYS_Flying);
        EXPECT_NEAR(mPawn->Location.Z, 50.0f, 0.01f) << "no gravity";
        if (collide)
            EXPECT_LT(mPawn->Location.X, 500.0f) << "the crate stops it";
        else
            EXPECT_GT(mPawn->Location.X, 700.0f) << "through the crate";
    }
    // This runs after the pass without world collision and points straight up: a flying pawn
    // climbs when accelerated upward, while level flight kept its height.
    mPawn->Acceleration = FVector(0.0f, 0.0f, 2000.0f);
    const float before = mPawn->Location.Z;
    for (int frame = 0; frame < 30; ++frame)
        mPawn->PerformPhysics(1.0f / 30.0f);
    EXPECT_GT(mPawn->Location.Z, before + 100.0f);
}
