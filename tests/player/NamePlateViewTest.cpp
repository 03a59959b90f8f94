// Name plates find the view through the game's own path (the local being's
// pawn, its controller and camera) at every frame start: a crowd of plates
// costs one camera run a frame, not one a plate.
#include "BoundLocalPlayer.h"
#include "ManagerTestSupport.h"

#include "cooked/CookedEntityServices.h"
#include "entities/GameBeing.h"
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "player/AARVCamera_Player.h"
#include "player/AARVController_Player.h"
#include "player/AARVGamePawn.h"
#include "player/UARVFloatingInfoComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    constexpr EntityID LocalId = 1001;
    constexpr EntityID FirstBeingId = 3001;
    constexpr int Beings = 50;

    class NamePlateViewTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            GameEntityManager::setLocalPlayerMaker(
                [](GameEntityManager&) -> std::unique_ptr<LocalPlayerLink> { return std::make_unique<BoundLocalPlayer>(); });
            ManagerTest::SetUp();
            manager().setFeatureServices(&mServices);
            mSavedFrame = GFrameCounter;
            mSavedSettings = UARVFloatingInfoComponent::Settings();
            UARVFloatingInfoComponent::Settings() =
                UARVFloatingInfoComponent::FSettings::FromDistances(100.0f, 200.0f, 1000.0f, 2000.0f, 0.5f, 2.0f);
        }
        void TearDown() override
        {
            if (mController != nullptr)
                mController->DisconnectEvents();
            ManagerTest::TearDown();
            GameEntityManager::setLocalPlayerMaker(nullptr);
            GFrameCounter = mSavedFrame;
            UARVFloatingInfoComponent::Settings() = mSavedSettings;
        }

        AARVGamePawn* Being(EntityID aId, const FVector& aLocation)
        {
            auto* being = dynamic_cast<GameBeing*>(enterAndCreate(aId, "ARVBeing"));
            EXPECT_NE(being, nullptr);
            if (being == nullptr)
                return nullptr;
            auto* pawn = mLevel->SpawnActor<AARVGamePawn>(NAME_None, aLocation, FRotator(), nullptr, true);
            being->setPawn(pawn);
            pawn->Location = aLocation; // the entity placed it at its own position
            return pawn;
        }

        // One frame as the engine loop makes it: the frame counter on, the
        // frame start, then the world renderer's view of the frame.
        void Frame() const
        {
            ++GFrameCounter;
            static const Event_Sys_FrameStart frame{0.016f};
            ARVEventManager::GetInstance().EmitImmediate(&frame);
            FVector location;
            FRotator rotation;
            float fov = 0.0f;
            mController->GetPlayerViewPoint(location, rotation, fov, 0.016f);
        }

        CookedEntityServices mServices;
        AARVController_Player* mController = nullptr;
        std::uint64_t mSavedFrame = 0;
        UARVFloatingInfoComponent::FSettings mSavedSettings;
    };
}

TEST_F(NamePlateViewTest, FiftyPlatesShareOneCameraTraceAFrame)
{
    // The local character, possessed by the player's controller and its camera.
    auto* local = dynamic_cast<GameBeing*>(enterAndCreate(LocalId, "ARVBeing"));
    ASSERT_NE(local, nullptr);
    auto* localPawn = mLevel->SpawnActor<AARVGamePawn>(NAME_None, FVector(0.0f, 0.0f, 100.0f));
    local->setPawn(localPawn);
    dynamic_cast<BoundLocalPlayer*>(manager().getLocalPlayer())->mEntity = local;
    mController = mLevel->SpawnActor<AARVController_Player>();
    mController->PostBeginPlay();
    mController->Possess(localPawn);
    ASSERT_NE(mController->GetPlayerCamera(), nullptr);

    std::vector<UARVFloatingInfoComponent*> plates;
    for (int i = 0; i < Beings; ++i)
    {
        AARVGamePawn* pawn = Being(FirstBeingId + i, FVector(300.0f + 40.0f * static_cast<float>(i), 0.0f, 100.0f));
        ASSERT_NE(pawn, nullptr);
        pawn->createFloatingInfo(L"Drone", 50.0f);
        plates.push_back(dynamic_cast<UARVFloatingInfoComponent*>(pawn->FloatingInfo));
        ASSERT_NE(plates.back(), nullptr);
    }

    Frame(); // the first frame's plates compute the view themselves
    const std::uint64_t before = GLineTraceCount;
    constexpr int Frames = 5;
    for (int i = 0; i < Frames; ++i)
        Frame();
    EXPECT_EQ(GLineTraceCount - before, static_cast<std::uint64_t>(Frames))
        << "the renderer's camera trace a frame, the plates' none";

    // Without a renderer (headless) the plates' own asks share one view.
    const std::uint64_t headless = GLineTraceCount;
    for (int i = 0; i < Frames; ++i)
    {
        ++GFrameCounter;
        static const Event_Sys_FrameStart frame{0.016f};
        ARVEventManager::GetInstance().EmitImmediate(&frame);
    }
    EXPECT_LE(GLineTraceCount - headless, static_cast<std::uint64_t>(Frames)) << "at most one a frame";
    EXPECT_GE(GLineTraceCount - headless, 1u);

    // The plates still measure from the camera: the nearest shows, the
    // farthest (about 2,700 units off, past the band) is hidden.
    EXPECT_FALSE(plates.front()->HiddenGame);
    EXPECT_TRUE(plates.back()->HiddenGame);
}

TEST_F(NamePlateViewTest, ATraceWithoutPawnsPassesACrowdAndSeesWhatCameAndWent)
{
    // A post behind a row of pawns: a trace that skips pawns walks the list
    // without them and hits the post; one with pawns hits the first pawn.
    const auto cylinderActor = [this](UClass* aClass, const FVector& aAt) {
        auto* actor = static_cast<AActor*>(mLevel->SpawnActor(aClass, NAME_None, aAt));
        auto* cylinder = ConstructObject<UCylinderComponent>(UCylinderComponent::StaticClass(), actor);
        cylinder->CollisionRadius = 20.0f;
        cylinder->CollisionHeight = 100.0f;
        actor->AttachComponent(cylinder);
        return actor;
    };
    for (int i = 0; i < Beings; ++i)
        cylinderActor(AARVGamePawn::StaticClass(), FVector(200.0f + 5.0f * static_cast<float>(i), 0.0f, 0.0f));
    AActor* post = cylinderActor(AActor::StaticClass(), FVector(600.0f, 0.0f, 0.0f));
    UWorld* world = post->GetWorld();
    ASSERT_NE(world, nullptr);

    FCheckResult hit;
    ASSERT_TRUE(world->LineTrace(hit, nullptr, FVector(1000.0f, 0.0f, 0.0f), FVector(), TRACE_Others));
    EXPECT_EQ(hit.Actor, post);
    ASSERT_TRUE(world->LineTrace(hit, nullptr, FVector(1000.0f, 0.0f, 0.0f), FVector(), TRACE_Others | TRACE_Pawns));
    EXPECT_TRUE(hit.Actor->IsA(AARVGamePawn::StaticClass()));
    EXPECT_NEAR(hit.Location.X, 180.0f, 0.5f);

    // Gone from the world, gone from the trace; a new one is seen at once.
    ASSERT_TRUE(mLevel->DestroyActor(post));
    EXPECT_FALSE(world->LineTrace(hit, nullptr, FVector(1000.0f, 0.0f, 0.0f), FVector(), TRACE_Others));
    AActor* again = cylinderActor(AActor::StaticClass(), FVector(800.0f, 0.0f, 0.0f));
    ASSERT_TRUE(world->LineTrace(hit, nullptr, FVector(1000.0f, 0.0f, 0.0f), FVector(), TRACE_Others));
    EXPECT_EQ(hit.Actor, again);
}
