// The program's local player on the game entity manager: made with the
// manager once installed, reached through the model's link.
#include "EventRecorder.h"
#include "LocalPlayerManagerTest.h"

#include "entities/GameBeing.h"
#include "entities/UGameEntityManagerGCHook.h"
#include "entities/localplayer/LocalPlayer.h"
#include "entities/localplayer/UARVGroundTarget.h"
#include "entities/localplayer/UARVTargetIndicator.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPlayer.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
    constexpr EntityID BeingId = 2001;
    constexpr EntityID OtherId = 2002;

    using LocalPlayerTest = EntityTest::LocalPlayerManagerTest;
}

TEST_F(LocalPlayerTest, TheInstalledLocalPlayerIsTheManagersProxy)
{
    ASSERT_NE(GameProxyPlayer::GetInstance(), nullptr);
    auto* player = dynamic_cast<GameLocalPlayer*>(manager().getLocalPlayer());
    ASSERT_NE(player, nullptr);
    // The manager's local player and the proxy singleton are two ways to the same object; code may
    // use either.
    EXPECT_EQ(&player->proxy(), GameProxyPlayer::GetInstance());
    // The maker is used when a manager is made, so taking it away affects only later managers.
    GameEntityManager::setLocalPlayerMaker(nullptr);
    EXPECT_EQ(manager().getLocalPlayer(), player) << "the living manager keeps its local player";
}

TEST_F(LocalPlayerTest, TheLocalPlayersBeingHandsItsTargetToTheProxy)
{
    auto* being = dynamic_cast<GameBeing*>(enterAndCreate(BeingId, "ARVBeing"));
    ASSERT_NE(being, nullptr);
    being->setPawn(mLevel->SpawnActor<EntityTest::ATestPawn>(NAME_None, FVector(), FRotator(), nullptr, true));
    being->setVisible(true); // only a targetable player takes targets
    // The event can live on the stack because EmitImmediate delivers it before returning. A queued
    // event would have to be allocated and handed over to the hub.
    const Event_Player_Created created{being};
    ARVEventManager::GetInstance().EmitImmediate(&created);
    EXPECT_EQ(manager().getLocalPlayer()->getEntity(), being);

    EntityTest::EventRecorder<Event_Player_TargetChange, std::int32_t> changes(
        [](const Event_Player_TargetChange& aEvent) { return aEvent.mTargetId; });
    DataType::PropertyTree target;
    // No entity with this id was entered: the target is passed on as an id, and the test does not
    // need the entity behind it.
    target.setProperty("TargetId", OtherId);
    callMethod(BeingId, "ARVBeing", "onTargetUpdate", target);
    Deliver();
    // The proxy took it as the local player's target.
    EXPECT_EQ(being->getTargetId(), OtherId);
    // The change event was queued while the first round ran, so it takes a second round to reach
    // the recorder.
    Deliver();
    EXPECT_EQ(changes.mRecords, (std::vector<std::int32_t>{OtherId}));
}

namespace
{
    // A reference-collecting pass that records every reference in order.
    class RecordingArchive final : public FArchive
    {
    public:
        // Marks the archive as a reference collector, for serialize code that passes its
        // references only to one.
        RecordingArchive() { mIsObjectReferenceCollector = true; }
        FArchive& operator<<(UObject*& aObject) override
        {
            // Nulls are left out, so that a position counts real objects only. The reference
            // itself is not changed.
            if (aObject != nullptr)
                mObjects.push_back(aObject);
            return *this;
        }
        using FArchive::operator<<;

        // Gives the position at which the object was first passed, or -1 if it never was.
        std::ptrdiff_t at(const UObject* aObject) const
        {
            const auto found = std::find(mObjects.begin(), mObjects.end(), aObject);
            return found != mObjects.end() ? found - mObjects.begin() : -1;
        }

        std::vector<UObject*> mObjects;
    };

    // Fills the listener argument that createTargetObjects asks for; losing a target plays no part
    // in the test.
    class NoListener final : public PlayerTargetingHost::TargetLostListener
    {
    public:
        void onTargetLost() override {}
    };
}

// Regression: the collector hook's serialize route passed only the entities'
// pawns, so the local player's engine objects could be reclaimed while held.
TEST_F(LocalPlayerTest, TheHooksSerializeRoutePassesTheLocalPlayersObjectsBeforeThePawns)
{
    const std::string previousBaseDir = appBaseDir();
    const std::string previousUserDir = appUserDir();
    // The engine starts on the repository's content, while the user directory is a temporary one.
    // Both must be set before Init.
    appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv-localplayer-test").string());
    UGameEngine engine;
    engine.Init();
    GEngine = &engine;

    // A cast to a reference throws when the type is wrong, which fails the test at once without a
    // null check.
    auto& player = dynamic_cast<GameLocalPlayer&>(*manager().getLocalPlayer());
    player.hosts().core().acquirePlayerController(nullptr, nullptr);
    NoListener listener;
    player.hosts().targeting().createTargetObjects(listener);
    auto* being = dynamic_cast<GameBeing*>(enterAndCreate(BeingId, "ARVBeing"));
    ASSERT_NE(being, nullptr);
    being->setPawn(mLevel->SpawnActor<EntityTest::ATestPawn>(NAME_None, FVector(), FRotator(), nullptr, true));

    RecordingArchive archive;
    // Calls the hook directly instead of running a collection, so the objects are only listed and
    // none is reclaimed.
    manager().getGCHook()->Serialize(archive);
    const std::ptrdiff_t controller = archive.at(player.hosts().core().getPlayerController());
    const std::ptrdiff_t indicator = archive.at(player.hosts().targeting().getTargetIndicator());
    const std::ptrdiff_t ground = archive.at(player.hosts().targeting().getGroundTarget());
    const std::ptrdiff_t pawn = archive.at(being->getPawn());
    // The first check proves that the controller was passed at all. Each later one proves presence
    // and order together: an object that was missed has position -1 and cannot be greater than the
    // one before it, while positions such as 0, 1, 2 and 3 pass.
    EXPECT_GE(controller, 0);
    EXPECT_GT(indicator, controller);
    EXPECT_GT(ground, indicator);
    EXPECT_GT(pawn, ground);

    // The listener and the engine are locals of this test, so the player lets go of the objects
    // tied to them before they are destroyed. GEngine is cleared only after that, and the paths go
    // back last.
    player.hosts().targeting().forgetTargetObjects();
    player.hosts().core().forgetEngineObjects();
    being->setPawn(nullptr);
    GEngine = nullptr;
    appInitPaths(previousBaseDir, previousUserDir);
}
