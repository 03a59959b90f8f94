/*
 * Checks where the sky dome is placed as the level ticks, how the editor factories build domes,
 * and what the sample maps contain once loaded. The fixture makes a world with one local player
 * and publishes both through GWorld and GEngine, which is how code under test can find the player
 * without being handed one. The follow test moves a possessed pawn and reads the dome's transform
 * after each level tick. The map tests set the content root just for the load and then search the
 * world's actors for the ones they expect.
 */
#include "world/ARVSkyDome.h"
#include "world/ARVRegion.h"
#include "world/WorldActors.h"
#include "world/SeqEvents.h"
#include "world/SequenceManager.h"

#include "platform/engine/UnController.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorldInfo.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

namespace
{
    // Exists to hold the local player in GamePlayers. The tests tick the level directly, so the
    // engine's own tick has nothing to do.
    struct TestEngine final : UEngine
    {
        void Tick(float) override {}
    };

    class SkyDomeTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mWorld = ConstructObject<UWorld>();
            // Rooted, as the player is below, so that garbage collection does not take an object
            // that no other object refers to.
            mWorld->AddToRoot();
            GWorld = mWorld;
            mLevel = ULevel::GetPersistentLevel(mWorld);
            GEngine = &mEngine;
            mPlayer = ConstructObject<ULocalPlayer>();
            mPlayer->AddToRoot();
            mEngine.GamePlayers.push_back(mPlayer);
            // Gives the player its controller, mPlayer->Actor, which the follow test needs to
            // possess a pawn.
            mPlayer->SpawnPlayActor(mLevel);
        }
        void TearDown() override
        {
            // Both globals are cleared before the objects are torn down, so that nothing running
            // during the shutdown reaches the world or the player through them.
            GEngine = nullptr;
            GWorld = nullptr;
            UObject::StaticExit();
        }

        TestEngine mEngine;
        UWorld* mWorld = nullptr;
        ULevel* mLevel = nullptr;
        ULocalPlayer* mPlayer = nullptr;
    };
}

TEST_F(SkyDomeTest, TheDomeFollowsThePawnsViewEveryTickAndStaysWithoutAPawn)
{
    auto* dome = static_cast<AARVSkyDomeActor*>(mWorld->SpawnActor(AARVSkyDomeActor::StaticClass(), NAME_None,
                                                                   FVector(100, 0, 0)));
    ASSERT_NE(dome, nullptr);
    UARVSkyDomeComponent* sky = dome->SkyDomeComponent;
    ASSERT_NE(sky, nullptr);
    EXPECT_NE(dome->ActorFlags & ACTOR_SkyDome, 0u) << "the owner is marked when the dome is attached";

    mLevel->Tick(0.1f);
    EXPECT_EQ(sky->GetLocalToWorld().GetOrigin(), FVector(100, 0, 0)) << "no pawn: where it was";

    ASSERT_NE(mPlayer->Actor, nullptr);
    auto* pawn = static_cast<APawn*>(mWorld->SpawnActor(APawn::StaticClass(), NAME_None, FVector(500, 600, 70)));
    mPlayer->Actor->Possess(pawn);
    // The first place is where the pawn was spawned, the second is far off. In both the dome's
    // origin is expected at the pawn's eyes: for the second that is x -3000, y 12000 and z 200
    // plus BaseEyeHeight.
    for (const FVector& place : {FVector(500, 600, 70), FVector(-3000, 12000, 200)})
    {
        pawn->Location = place;
        mLevel->Tick(0.1f);
        EXPECT_EQ(sky->GetLocalToWorld().GetOrigin(), place + FVector(0, 0, pawn->BaseEyeHeight));
    }

    // The editor's drag moves the dome's offset, and the actor only when
    // its top flag is set.
    sky->bFollowView = false;
    // Kept so that the two drags can be undone. A leftover offset would distort the final origin
    // check.
    const FVector offset = sky->Translation;
    dome->EditorApplyTranslation(FVector(1, 2, 3));
    EXPECT_EQ(sky->Translation, offset + FVector(1, 2, 3));
    EXPECT_EQ(dome->Location, FVector(100, 0, 0));
    // With the flag set the same drag of (1, 2, 3) also takes the actor from (100, 0, 0) to (101,
    // 2, 3). The drag before it left the actor where it was.
    dome->ActorFlags |= ACTOR_MovesWhole;
    dome->EditorApplyTranslation(FVector(1, 2, 3));
    EXPECT_EQ(dome->Location, FVector(101, 2, 3));
    dome->Location = FVector(100, 0, 0);
    sky->Translation = offset;

    // Following is off by now, so the dome must stay at the last place it followed to. It neither
    // goes to the pawn at the origin nor falls back to the actor's own location at x 100.
    pawn->Location = FVector(0, 0, 0);
    mLevel->Tick(0.1f);
    EXPECT_EQ(sky->GetLocalToWorld().GetOrigin(), FVector(-3000, 12000, 200 + pawn->BaseEyeHeight));
}

TEST_F(SkyDomeTest, TheActorFactoryRefusesWithoutAStaticMesh)
{
    auto* factory = ConstructObject<UARVActorFactorySkyDome>();
    FString error;
    EXPECT_FALSE(factory->CanCreateActor(error));
    EXPECT_EQ(error, L"Could not create actor: no static mesh is selected");
    // The refusal also holds when CreateActor is called without asking CanCreateActor first: it
    // returns null.
    EXPECT_EQ(factory->CreateActor(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(factory->GetMenuName(), L"Add Sky Dome");

    auto* mesh = ConstructObject<UStaticMesh>();
    mesh->SourcePath = L"Meshes.Sky.SkyDome";
    // Takes the mesh as the factory's selection, which lifts the refusal and adds the mesh's path
    // to the menu name.
    factory->AutoFillFields(mesh);
    factory->DrawScale3D = FVector(2, 2, 2);
    EXPECT_EQ(factory->GetMenuName(), L"Add Sky Dome: Meshes.Sky.SkyDome");
    auto* dome = static_cast<AARVSkyDomeActor*>(factory->CreateActor(nullptr, nullptr, nullptr));
    ASSERT_NE(dome, nullptr);
    EXPECT_EQ(dome->SkyDomeComponent->StaticMesh, mesh);
    EXPECT_EQ(dome->DrawScale3D, FVector(2, 2, 2));

    // The component factory is separate from the actor factory and has its own mesh and collision
    // setting. Both must arrive on the component it makes for the existing dome.
    auto* components = ConstructObject<UARVSkyDomeComponentFactory>();
    components->StaticMesh = mesh;
    components->CollideActors = false;
    UPrimitiveComponent* made = components->CreatePrimitiveComponent(dome);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsA(UARVSkyDomeComponent::StaticClass()));
    EXPECT_EQ(static_cast<UARVSkyDomeComponent*>(made)->StaticMesh, mesh);
    EXPECT_FALSE(made->CollideActors);
}

TEST_F(SkyDomeTest, TheSampleWorldStreamsInItsSkyAndCampRegion)
{
    RegisterWorldActorClasses();
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    std::string error;
    // The result is asserted after the content root is cleared again, because a failing ASSERT
    // returns at once and would leave the root set for other tests.
    const bool loaded = LoadMapIntoWorld(*mWorld, L"Maps/Sample", error);
    FObjectPath::SetContentRoot({});
    ASSERT_TRUE(loaded) << error;
    const AARVSkyDomeActor* dome = nullptr;
    const AARVRegion* camp = nullptr;
    // The whole world is searched by class. If a map held several actors of one class, the last
    // one found would be checked.
    for (FActorIterator it(*mWorld); it; ++it)
    {
        if (it->IsA(AARVSkyDomeActor::StaticClass()))
            dome = static_cast<const AARVSkyDomeActor*>(*it);
        if (it->IsA(AARVRegion::StaticClass()))
            camp = static_cast<const AARVRegion*>(*it);
    }
    ASSERT_NE(dome, nullptr);
    ASSERT_NE(dome->SkyDomeComponent, nullptr);
    ASSERT_NE(dome->SkyDomeComponent->StaticMesh, nullptr);
    // A mesh pointer alone is not enough: the flag must be clear for the mesh to count as really
    // loaded.
    EXPECT_FALSE(dome->SkyDomeComponent->StaticMesh->bPlaceholder);
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(camp->RegionComponent->Points.size(), 4u);
}

TEST_F(SkyDomeTest, EachSampleMapHoldsItsRingWithThePrefabItsRecordNames)
{
    struct Case
    {
        const wchar_t* mMap;
        const wchar_t* mRing;
        const wchar_t* mPrefab;
        FVector mLocation; // the ring record's position (server x, y, z) in engine units
    };
    RegisterWorldActorClasses();
    RegisterSequenceClasses();
    for (const Case& each : {Case{L"Maps/Sample", L"Arcway_800", L"PersistentLevel.ArcwayBase", FVector(-600, -300, 0)},
                             Case{L"Maps/Ringside", L"Arcway_801", L"PersistentLevel.ArcwayRingside", FVector(0, 0, 0)}})
    {
        SCOPED_TRACE(appToUTF8(each.mMap));
        // Each map gets a fresh world in place of the fixture's, so the actors of one map cannot
        // be found while the other is checked. The local player stays the one made in SetUp.
        mWorld = ConstructObject<UWorld>();
        mWorld->AddToRoot();
        GWorld = mWorld;
        FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
        std::string error;
        const bool loaded = LoadMapIntoWorld(*mWorld, each.mMap, error);
        FObjectPath::SetContentRoot({});
        ASSERT_TRUE(loaded) << error;
        const AStaticMeshActor* ring = nullptr;
        for (FActorIterator it(*mWorld); it; ++it)
            if (it->GetName() == each.mRing && it->IsA(AStaticMeshActor::StaticClass()))
                ring = static_cast<const AStaticMeshActor*>(*it);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->Location, each.mLocation);
        ASSERT_NE(ring->StaticMeshComponent, nullptr);
        ASSERT_NE(ring->StaticMeshComponent->StaticMesh, nullptr);
        EXPECT_FALSE(ring->StaticMeshComponent->StaticMesh->bPlaceholder);

        // The prefab answers each gate event code with its own event: the
        // crossing code fires the crossing event alone.
        USequence* prefab = SequenceManager::GetInstance().findLevelSequence(each.mPrefab);
        ASSERT_NE(prefab, nullptr);
        const std::vector<USeqEvent_Arcway*> events = prefab->FindSeqObjects<USeqEvent_Arcway>();
        ASSERT_EQ(events.size(), 14u);
        // Regression: the ring events got the code as their index and no fired kind, so none fired.
        EXPECT_EQ(FireArcwayEvents(*prefab, 6113), 1);
        std::vector<std::wstring> fired;
        for (const USeqEvent_Arcway* event : events)
            if (event->TriggerCount > 0)
                fired.push_back(event->GetName());
        EXPECT_EQ(fired, std::vector<std::wstring>{L"CrossGate"});
        EXPECT_EQ(FireArcwayEvents(*prefab, 6099), 0) << "a code outside the range fires none";
        // The code is the one that fired a moment ago, so the missing player is what makes the
        // result 0. The engine is put back for the next map.
        GEngine = nullptr;
        EXPECT_EQ(FireArcwayEvents(*prefab, 6113), 0) << "nor anything without a local player";
        GEngine = &mEngine;
    }
}
