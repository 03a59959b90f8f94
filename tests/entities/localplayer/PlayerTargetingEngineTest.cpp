// Targeting on the engine: cycling through the beings in the local player's
// view, the target indicator, the ground target with its decal, and the
// garbage-collector report of both.
#include "PlayerTargetingTestSupport.h"

#include "entities/localplayer/PlayerTargeting.h"
#include "entities/localplayer/PlayerTargetingHost.h"
#include "entities/localplayer/UARVGroundTarget.h"
#include "entities/localplayer/UARVTargetIndicator.h"
#include "events/CommandEvents.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnDecalComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnTerrain.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace EntityTest
{
    // Reports the host's engine objects in each collection, as the game
    // entity manager's collector hook does.
    class UTargetingHostReporter : public UObject
    {
        DECLARE_CLASS(UTargetingHostReporter, UObject, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        void AddReferencedObjects(std::vector<UObject*>& aObjects) override
        {
            // The host is no UObject, so the collector cannot see the pointers it holds; the
            // reporter adds them to each collection. Without this the indicator and the ground
            // target could be destroyed while the host still used them.
            Super::AddReferencedObjects(aObjects);
            if (mHost != nullptr)
                mHost->addReferencedObjects(aObjects);
        }

        PlayerTargetingEngineHost* mHost = nullptr;
    };
}

namespace
{
    using EntityTest::UTargetingHostReporter;

    // Traces land within a hair of the surface.
    ::testing::AssertionResult Near(const FVector& aActual, const FVector& aExpected)
    {
        if ((aActual - aExpected).Size() < 0.01f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << aActual.X << ", " << aActual.Y << ", " << aActual.Z << ")";
    }

    // Walks the engine's object table, so an object counts until a collection has destroyed it,
    // whether or not anything still refers to it.
    template <class T>
    int CountOf()
    {
        int count = 0;
        for (FObjectIterator it(T::StaticClass()); it; ++it)
            ++count;
        return count;
    }

    struct AreaAbility final : GroundTargetingAbility
    {
        std::int32_t getTargetType() const override { return TargetTypeGround; }
        std::int32_t getTargetCollectionMethod() const override { return CollectionAreaRadius; }
        std::int32_t getAERadius() const override { return 300; }
        std::int32_t getMinRange() const override { return 100; }
        std::int32_t getMaxRange() const override { return 2500; }
    };

    class PlayerTargetingEngineTest : public EntityTest::TargetingTest
    {
    protected:
        void SetUp() override
        {
            TargetingTest::SetUp();
            // The player looks along +X from where it stands, 90 degrees wide
            // on a square viewport: in view is what lies ahead with |y| < x.
            mHost.setViewSource([this](FSceneViewInit& aView) {
                // Read at each call through this, so a test can take the view away by clearing
                // mHasView.
                if (!mHasView)
                    return false;
                aView.ViewLocation = FVector();
                // Half of 90 degrees is 45, and its tangent is 1, which makes the sides of the
                // view the lines y = x and y = -x.
                aView.FOV = 90.0f;
                aView.SizeX = 800;
                aView.SizeY = 800;
                return true;
            });
            mTargeting = std::make_unique<PlayerTargeting>(mProxy, mHost);
        }
        void TearDown() override
        {
            mTargeting.reset();
            TargetingTest::TearDown();
        }

        // Flat ground at height 0 from -3000 to 3000 on both axes.
        void MakeGround()
        {
            auto* ground = mLevel->SpawnActor<ATerrain>(NAME_None, FVector(-3000.0f, -3000.0f, 0.0f));
            ASSERT_NE(ground, nullptr);
            ground->DrawScale3D = FVector(3000.0f, 3000.0f, 1.0f);
            // Three vertices a side make two quads; scaled by 3000 they run 6000 units, from -3000
            // to 3000. 32768, the middle of the 16-bit range, is height 0.
            ASSERT_TRUE(ground->SetHeights(3, 3, std::vector<std::uint16_t>(9, 32768)));
        }

        std::vector<std::int32_t> Cycle(bool aForward, int aTimes)
        {
            std::vector<std::int32_t> targets;
            for (int i = 0; i < aTimes; ++i)
            {
                // Each call starts from the target the one before it left, so the list shows a
                // walk. A 0 in it means no target.
                mTargeting->cycleTarget(aForward);
                targets.push_back(mPlayer->getTargetId());
            }
            return targets;
        }

        PlayerTargetingEngineHost mHost;
        std::unique_ptr<PlayerTargeting> mTargeting;
        bool mHasView = true;
    };
}

TEST_F(PlayerTargetingEngineTest, CyclingVisitsTheBeingsInViewByDistanceAndWrapsAround)
{
    MakeBeing(2001, "ARVMob", {1000, 0, 0});
    MakeBeing(2002, "ARVMob", {2000, 0, 0});
    MakeBeing(2003, "ARVBeing", {3000, 0, 0});
    MakeBeing(2004, "ARVMob", {-500, 0, 0});   // behind: out of view, though nearest
    MakeBeing(2005, "ARVMob", {4500, 0, 0});   // in view, beyond the search radius
    // This being and the next stand between 2001 and 2002, so either would show up early in the
    // walk if its filter failed.
    MakeBeing(2006, "ARVMob", {1200, 0, 0});   // not hostile by state
    MakeBeing(2007, "ARVMob", {1500, 0, 0})->setFlags(0x2); // untargetable
    SetStates(*GameBeing::find(2006), 0x1);
    // Its centre lies 70 units outside the view's right side, its collision
    // cylinder reaches 100 units: it counts, as the farthest being.
    GivePawn(*MakeBeing(2009, "ARVMob", {}, false), {2500, 2600, 0}, 100.0f);

    EXPECT_EQ(Cycle(true, 5), (std::vector<std::int32_t>{2001, 2002, 2003, 2009, 2001}))
        << "forward from none is the nearest; past the farthest it wraps to the nearest";
    // Goes on from 2001, where the forward walk ended; nothing is reset between the two.
    EXPECT_EQ(Cycle(false, 5), (std::vector<std::int32_t>{2009, 2003, 2002, 2001, 2009}))
        << "backward from the nearest is the farthest";

    mTargeting->setTarget(0);
    EXPECT_EQ(Cycle(false, 1), (std::vector<std::int32_t>{2009})) << "backward from none is the farthest";
}

TEST_F(PlayerTargetingEngineTest, EqualDistancesGoToTheFirstVisitedAndCyclingNeedsAViewAndAPawn)
{
    MakeBeing(2001, "ARVMob", {1000, 100, 0});
    MakeBeing(2002, "ARVMob", {1000, -100, 0});
    // Both stand about 1005 units away. The walk still reaches 2002 and wraps, so a tie neither
    // hides a being nor holds the walk on one.
    EXPECT_EQ(Cycle(true, 3), (std::vector<std::int32_t>{2001, 2002, 2001}));

    mTargeting->setTarget(0);
    mHasView = false;
    EXPECT_EQ(Cycle(true, 1), (std::vector<std::int32_t>{0}));
    mHasView = true;
    mPlayer->setPawn(nullptr);
    EXPECT_EQ(Cycle(true, 1), (std::vector<std::int32_t>{0}));
}

TEST_F(PlayerTargetingEngineTest, CycleKeyActionsAreHeardWhileAnEntityIsBound)
{
    MakeBeing(2001, "ARVMob", {1000, 0, 0});
    MakeBeing(2002, "ARVMob", {2000, 0, 0});
    mTargeting->connectEntityEvents(PlayerId);
    Event_Action_CycleTargetBackward backward;
    ARVEventManager::GetInstance().EmitImmediate(&backward);
    // No target was set, so backward takes the farthest; forward from there wraps to the nearest.
    EXPECT_EQ(mPlayer->getTargetId(), 2002);
    Event_Action_CycleTargetForward forward;
    ARVEventManager::GetInstance().EmitImmediate(&forward);
    EXPECT_EQ(mPlayer->getTargetId(), 2001);
    mTargeting->disconnectEntityEvents(PlayerId);
    // Another forward step would go on to 2002, so staying on 2001 shows that the handler is gone.
    ARVEventManager::GetInstance().EmitImmediate(&forward);
    EXPECT_EQ(mPlayer->getTargetId(), 2001);
}

TEST_F(PlayerTargetingEngineTest, TheIndicatorFollowsTheTargetsPawnAndItsLossClearsTheTarget)
{
    GameBeing* mob = MakeBeing(2001, "ARVMob", {1000, 0, 0});
    GameBeing* late = MakeBeing(2002, "ARVMob", {}, false);
    mTargeting->createTargetObjects();
    UARVTargetIndicator* indicator = mHost.getTargetIndicator();
    ASSERT_NE(indicator, nullptr);
    ASSERT_NE(mHost.getGroundTarget(), nullptr);
    ASSERT_NE(mHost.getGroundTarget()->GetDecal(), nullptr) << "made with its decal";

    mTargeting->setTarget(2001);
    EXPECT_EQ(indicator->GetTargetId(), 2001);
    EXPECT_EQ(indicator->GetMarkedPawn(), mob->getPawn());
    mTargeting->setTarget(2002);
    EXPECT_EQ(indicator->GetMarkedPawn(), nullptr) << "no pawn yet: no marker, none left on the first target";
    // The target is already set when the pawn comes; the indicator picks it up without another
    // setTarget.
    APawn* pawn = GivePawn(*late, {1500, 0, 0});
    EXPECT_EQ(indicator->GetMarkedPawn(), pawn);

    manager().destroyEntity(late);
    Deliver();
    EXPECT_EQ(mPlayer->getTargetId(), 0) << "a target that leaves the world is given up";
    EXPECT_EQ(indicator->GetTargetId(), 0);
    // Giving up a lost target sends a request of 0 like the other changes, while the late pawn
    // sends none.
    EXPECT_EQ(mTargetRequests.mRecords, (std::vector<std::int32_t>{2001, 2002, 0}));
    // front() on the empty list is not reached in a passing run: the message is built when the
    // check fails.
    EXPECT_TRUE(mChecks.Checks().empty()) << mChecks.Checks().front();
}

TEST_F(PlayerTargetingEngineTest, TheMarkerIsSizedByTheTargetsCylinderAndLeavesThePreviousTarget)
{
    FConfigCacheIni config;
    // Points the global config at a local one for this test. It has to be put back before config
    // goes out of scope, or GConfig would dangle.
    FConfigCacheIni* const previous = std::exchange(GConfig, &config);
    config.LoadText(GEngineIni, "[ARVGame.ARVPlayer]\nTargetParticleSystem=Particles.Sprites.Glow\n"
                                "RadiusScale=2\nHeightScale=0.5\n");
    GameBeing* first = MakeBeing(2001, "ARVMob", {1000, 0, 0}, false);
    GameBeing* second = MakeBeing(2002, "ARVMob", {1200, 0, 0}, false);
    APawn* firstPawn = GivePawn(*first, {1000, 0, 0}, 40.0f);
    APawn* secondPawn = GivePawn(*second, {1200, 0, 0}, 30.0f);
    mTargeting->createTargetObjects();
    UARVTargetIndicator* indicator = mHost.getTargetIndicator();
    // Compares addresses and does not look into the marker, so it also works for one the indicator
    // has already replaced.
    const auto carries = [](const APawn* aPawn, const UActorComponent* aMarker) {
        return std::find(aPawn->Components.begin(), aPawn->Components.end(), aMarker) != aPawn->Components.end();
    };

    mTargeting->setTarget(2001);
    UParticleSystemComponent* marker = indicator->GetMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->bIsActive);
    EXPECT_TRUE(carries(firstPawn, marker));
    FVector size;
    // The first pawn's cylinder has radius 40, and 40 x 2 = 80. The 20 is its half-height of 40 x
    // 0.5.
    ASSERT_TRUE(marker->GetVectorParameter(FName(L"InitialSize"), size));
    EXPECT_EQ(size, FVector(80.0f, 20.0f, 0.0f)) << "radius x 2, half-height x 0.5";

    indicator->SetTarget(2001);
    EXPECT_NE(indicator->GetMarker(), marker) << "the same target again rebuilds the marker";
    EXPECT_FALSE(carries(firstPawn, marker));
    marker = indicator->GetMarker();

    mTargeting->setTarget(2002);
    EXPECT_FALSE(carries(firstPawn, marker)) << "nothing is left on the first target";
    ASSERT_NE(indicator->GetMarker(), nullptr);
    EXPECT_TRUE(carries(secondPawn, indicator->GetMarker()));

    // With the settings gone the next target gets no marker, so they are read when a target is set
    // and not once at creation. The indicator still notes the pawn.
    config.Clear();
    mTargeting->setTarget(2001);
    EXPECT_EQ(indicator->GetMarker(), nullptr) << "without a configured effect no marker is shown";
    EXPECT_EQ(indicator->GetMarkedPawn(), firstPawn);
    GConfig = previous;
}

TEST_F(PlayerTargetingEngineTest, TheHostKeepsItsObjectsThroughCollectionsUntilItForgetsThem)
{
    auto* reporter = ConstructObject<UTargetingHostReporter>();
    ASSERT_NE(reporter, nullptr);
    reporter->AddToRoot();
    reporter->mHost = &mHost;
    mTargeting->createTargetObjects();
    UARVTargetIndicator* indicator = mHost.getTargetIndicator();
    UARVGroundTarget* groundTarget = mHost.getGroundTarget();
    mTargeting->createTargetObjects();
    EXPECT_EQ(mHost.getTargetIndicator(), indicator) << "made only when missing";
    EXPECT_EQ(mHost.getGroundTarget(), groundTarget);

    UObject::CollectGarbage();
    EXPECT_EQ(CountOf<UARVTargetIndicator>(), 1);
    EXPECT_EQ(CountOf<UARVGroundTarget>(), 1);
    EXPECT_EQ(CountOf<UARVDynamicDecal>(), 1) << "the ground target keeps its decal";

    MakeBeing(2001, "ARVMob", {1000, 0, 0});
    mTargeting->setTarget(2001);
    // Resets the indicator's target as well as dropping the host's pointers: it held 2001 and
    // reads 0 below, although target 2001 is set again in between.
    mTargeting->forgetTargetObjects();
    EXPECT_EQ(mHost.getTargetIndicator(), nullptr);
    mTargeting->setTarget(0);
    mTargeting->setTarget(2001);
    // The local pointer is still good because no collection has run since the forgetting. After
    // the one below it must not be followed.
    EXPECT_EQ(indicator->GetTargetId(), 0) << "a forgotten indicator is told nothing more";
    UObject::CollectGarbage();
    EXPECT_EQ(CountOf<UARVTargetIndicator>(), 0);
    EXPECT_EQ(CountOf<UARVGroundTarget>(), 0);
    EXPECT_EQ(CountOf<UARVDynamicDecal>(), 0);
    // The rooted reporter can outlive the fixture, so it must let go of mHost before that is
    // destroyed.
    reporter->mHost = nullptr;
}

TEST_F(PlayerTargetingEngineTest, GroundTargetingAimsTheReticuleAndEndsWhereItLands)
{
    MakeBeing(2001, "ARVMob", {1000, 0, 0});
    // Set first so there is a target to go back to: while aiming, the pawn's aim point is the
    // reticule, and at the end it watches this being again.
    mTargeting->setTarget(2001);
    // Makes the player the controlled entity, from which the range is measured.
    manager().onEntityControl(PlayerId, true);
    mTargeting->createTargetObjects();
    UARVGroundTarget* groundTarget = mHost.getGroundTarget();
    ASSERT_NE(groundTarget, nullptr);
    const EntityTest::EventRecorder<Event_Player_GroundTargetingEnd, FVector> ends(
        [](const Event_Player_GroundTargetingEnd& aEvent) {
            return FVector(aEvent.mLocation[0], aEvent.mLocation[1], aEvent.mLocation[2]);
        });

    AreaAbility ability;
    mTargeting->beginGroundTargeting(&ability);
    UARVDynamicDecal* decal = groundTarget->GetDecal();
    EXPECT_TRUE(groundTarget->bVisible);
    EXPECT_EQ(decal->Settings.Width, 300.0f);
    EXPECT_EQ(decal->Settings.Height, 300.0f);
    EXPECT_EQ(groundTarget->MaxRange, 2500.0f);
    EXPECT_EQ(groundTarget->MinRange, 100.0f);
    EXPECT_EQ(PawnOf(*mPlayer)->mAimPoint, decal->CurrentAttachee) << "the player's pawn aims at the reticule";

    // The player controller would keep the reticule under the mouse and
    // refresh it each frame; here it stands beyond the maximum range.
    MakeGround();
    // 5000 out and 40 up. The refresh clamps along the line from the player to 2500, then a
    // downward trace puts the reticule on the ground at 0.
    groundTarget->SetDecalLocation({5000, 0, 40});
    groundTarget->RefreshDecal();
    EXPECT_TRUE(decal->IsAttached());
    EXPECT_TRUE(Near(decal->CurrentAttachee->Location, FVector(2500, 0, 0))) << "pulled back into range, onto the ground";
    // Rotations count 65536 units to the full turn, so -16384 is a quarter turn down.
    EXPECT_EQ(decal->Settings.Orientation.Pitch, -16384) << "projecting down into the ground";
    ASSERT_NE(decal->GetComponent(), nullptr);
    EXPECT_EQ(decal->GetComponent()->Width, 300.0f);
    EXPECT_EQ(decal->GetComponent()->Owner, decal->CurrentAttachee) << "the component is shown at its carrier";

    Event_Action_MouseClick click;
    // Releasing the button is what ends the targeting here. The handler runs during the emit, and
    // Deliver then flushes the queue so that the end event is in the recorder.
    click.setProperty("released", true);
    ARVEventManager::GetInstance().EmitImmediate(&click);
    Deliver();
    EXPECT_FALSE(mTargeting->isGroundTargetingActive());
    EXPECT_FALSE(groundTarget->bVisible);
    EXPECT_FALSE(decal->IsAttached()) << "hidden at the end";
    ASSERT_EQ(ends.mRecords.size(), 1u);
    EXPECT_TRUE(Near(ends.mRecords[0], FVector(2500, 0, 0)));
    EXPECT_EQ(decal->GetComponent()->Owner, nullptr) << "the hidden decal's component is detached";
    EXPECT_EQ(PawnOf(*mPlayer)->mAimPoint, nullptr);
    EXPECT_EQ(PawnOf(*mPlayer)->mWatched[0], GameBeing::find(2001)->getPawn()) << "the target is watched again";
    EXPECT_EQ(mPlayer->getTargetId(), 2001);
}

TEST_F(PlayerTargetingEngineTest, DecalUpdatesOnlyOnChangeAndRangesRefuseNegativeValues)
{
    mTargeting->createTargetObjects();
    UARVGroundTarget* groundTarget = mHost.getGroundTarget();
    UARVDynamicDecal* decal = groundTarget->GetDecal();
    ASSERT_NE(decal, nullptr);
    ASSERT_NE(decal->CurrentAttachee, nullptr);
    EXPECT_EQ(decal->Settings.NearDistance, -10.0f);
    EXPECT_EQ(decal->Settings.FarDistance, 500.0f);

    // bEnabled is still false after creation, so this update has nothing to take off.
    decal->UpdateDecal();
    EXPECT_FALSE(decal->IsAttached()) << "disabling a detached decal changes nothing";
    decal->bEnabled = true;
    decal->UpdateDecal();
    decal->UpdateDecal();
    EXPECT_EQ(decal->GetAttachCount(), 1) << "the first enabled update attaches, an unchanged one does not";
    decal->CurrentAttachee->Location = FVector(10, 0, 0);
    decal->UpdateDecal();
    decal->Settings.Width = 50.0f;
    decal->UpdateDecal();
    // One attach on enabling, one for the moved carrier, one for the new width. An update attaches
    // again when the location or a setting differs from what was last applied.
    EXPECT_EQ(decal->GetAttachCount(), 3);
    EXPECT_EQ(decal->GetAppliedSettings().Width, 50.0f);

    // Nothing is rolled back when the last value is refused: width and maximum stay, the minimum
    // keeps its 0.
    groundTarget->Configure(200.0f, 100.0f, 800.0f, -1.0f);
    EXPECT_EQ(decal->Settings.Width, 200.0f);
    EXPECT_EQ(groundTarget->MaxRange, 800.0f) << "size and maximum are set before the minimum fails";
    EXPECT_EQ(groundTarget->MinRange, 0.0f);
    EXPECT_EQ(mChecks.Checks(), (std::vector<std::string>{"minRange >= 0"}));
    mChecks.Checks().clear();
}

// Fault pinned down: where the range clamp's downward trace found no ground,
// the reticule was moved to the trace result's unset location.
TEST_F(PlayerTargetingEngineTest, TheRangeClampKeepsTheReticuleWhereNoGroundIsFound)
{
    manager().onEntityControl(PlayerId, true);
    mTargeting->createTargetObjects();
    UARVGroundTarget* groundTarget = mHost.getGroundTarget();
    groundTarget->SetMaxRange(1000.0f);
    groundTarget->SetDecalLocation({5000, 0, 40});
    // The reticule is 4000 units too far out, yet without ground there is no point to move it to,
    // so not even X is pulled in.
    groundTarget->ClampToRange();
    EXPECT_EQ(groundTarget->GetDecalLocation(), FVector(5000, 0, 40)) << "no ground anywhere: it stays";

    MakeGround();
    groundTarget->ClampToRange();
    EXPECT_TRUE(Near(groundTarget->GetDecalLocation(), FVector(1000, 0, 0)));
    groundTarget->SetMinRange(500.0f);
    // 100 units from the player, inside the minimum of 500. The direction is kept, along +Y, and
    // the length stretched to 500.
    groundTarget->SetDecalLocation({0, 100, 0});
    groundTarget->ClampToRange();
    EXPECT_TRUE(Near(groundTarget->GetDecalLocation(), FVector(0, 500, 0))) << "pushed out to the minimum range";
}

// Fault pinned down: the clamp looked the controlled character up among the
// entered entities, which the played character leaves when the map it came
// into is loaded, and so it never clamped in the program.
TEST_F(PlayerTargetingEngineTest, TheRangeClampMeasuresFromThePlayedCharacterAfterItsMapLoaded)
{
    constexpr EntityID PlayedId = 1600;
    createBasePlayer(PlayedId);
    createCellPlayer(PlayedId);
    // Called directly, with a null level, to stand for the map change. The character was created
    // before it, and the lookup below still has to find it as the controlled entity.
    manager().onLevelRemovedFromWorld(CALLBACK_LevelRemovedFromWorld, nullptr);
    auto* played = dynamic_cast<GameBeing*>(EntityManager::FindControlledEntity());
    ASSERT_NE(played, nullptr);
    ASSERT_EQ(played->getEntityId(), PlayedId);
    // The pawn marks the point the range is measured from, here the origin: 5000 is pulled in to
    // 1000.
    GivePawn(*played, FVector());
    mTargeting->createTargetObjects();
    UARVGroundTarget* groundTarget = mHost.getGroundTarget();
    MakeGround();
    groundTarget->SetMaxRange(1000.0f);
    groundTarget->SetDecalLocation({5000, 0, 40});
    groundTarget->ClampToRange();
    EXPECT_TRUE(Near(groundTarget->GetDecalLocation(), FVector(1000, 0, 0)));
}
