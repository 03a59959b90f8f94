// Beings driven by server calls through the manager: stats, gaits and
// speeds, state bits and their events, watched targets, the melee range,
// the floating information and the cooked name.
#include "EventRecorder.h"
#include "ManagerTestSupport.h"

#include "entities/BeingPawn.h"
#include "entities/GameBeing.h"
#include "entities/LocalPlayerLink.h"
#include "entities/WorldMovementConstants.h"
#include "events/CacheEvents.h"
#include "events/EntityEvents.h"
#include "events/SystemEvents.h"
#include "events/UIUnitEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

#include <string>

// The cooked text record, as far as these tests need it.
class CookedTextType : public DRX::CountedBase
{
public:
    explicit CookedTextType(std::wstring aText) : mText(std::move(aText)) {}
    std::wstring mText;
};

namespace EntityTest
{
    // A game pawn with the being's slots, recording what the being does.
    class ABeingTestPawn : public ATestPawn, public BeingPawn
    {
        DECLARE_CLASS(ABeingTestPawn, ATestPawn, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        APawn* getWatchedPawn(WatchSlot aSlot) const override { return mWatched[static_cast<int>(aSlot)]; }
        void setWatchedPawn(WatchSlot aSlot, APawn* aPawn) override { mWatched[static_cast<int>(aSlot)] = aPawn; }
        AActor* getAimPoint() const override { return mAimPoint; }
        void setAimPoint(AActor* aAimPoint) override { mAimPoint = aAimPoint; }
        void setGravity(float aGravityZ) override { mGravity = aGravityZ; }
        void applyBodySetAnimSets(const GameBeing*) override { ++mAnimSetRebuilds; }
        bool hasFloatingInfo() const override { return mFloatingInfo; }
        void createFloatingInfo(const FString&, float aHeight) override
        {
            mFloatingInfo = true;
            mFloatingInfoHeight = aHeight;
        }
        void destroyFloatingInfo() override
        {
            mFloatingInfo = false;
            mFloatingName.clear();
            mHealth = {0.0f, 0.0f};
        }
        void setFloatingInfoName(const std::wstring& aName) override { mFloatingName = aName; }
        void setFloatingInfoHealth(float aCurrent, float aMax) override { mHealth = {aCurrent, aMax}; }
        void setFloatingInfoFocus(float, float) override {}
        void refreshFloatingInfoLevel() override { ++mLevelRefreshes; }

        APawn* mWatched[2] = {nullptr, nullptr};
        AActor* mAimPoint = nullptr;
        float mGravity = 0.0f;
        int mAnimSetRebuilds = 0;
        bool mFloatingInfo = false;
        float mFloatingInfoHeight = 0.0f;
        std::wstring mFloatingName;
        std::pair<float, float> mHealth{0.0f, 0.0f};
        int mLevelRefreshes = 0;
    };
}

namespace
{
    using EntityTest::ABeingTestPawn;
    using EntityTest::EventRecorder;

    constexpr EntityID BeingId = 2001;
    constexpr EntityID OtherId = 2002;

    class WorldServices final : public EntityTest::FakeServices
    {
    public:
        const WorldMovementConstants& getWorldConstants() const override { return mWorld; }
        bool isShowNamesEnabled() const override { return mShowNames; }
        std::int32_t getLocalPlayerEntityId() const override { return mLocal; }
        void applyLocalTarget(std::int32_t aTargetId) override { mLocalTargets.push_back(aTargetId); }
        void requestCookedText(std::int32_t aTextId) override { mTextRequests.push_back(aTextId); }
        std::wstring getCookedText(const CookedTextType& aElement) const override { return aElement.mText; }

        WorldMovementConstants mWorld;
        bool mShowNames = true;
        std::int32_t mLocal = 0;
        std::vector<std::int32_t> mLocalTargets;
        std::vector<std::int32_t> mTextRequests;
    };

    // The local player as far as the model asks it: the bound being and the
    // targets it was handed.
    class FakeLocalPlayer final : public LocalPlayerLink
    {
    public:
        GameEntityBase* getEntity() const override { return mEntity; }
        GameEntityBase* getControlledEntity() const override { return mEntity; }
        void onEntityHidden(std::int32_t) override {}
        void applyLocalTarget(std::int32_t aEntityId) override { mTargets.push_back(aEntityId); }
        bool isHostile(const GameBeing&) const override { return false; }
        void addReferencedObjects(std::vector<UObject*>&) override {}
        void serializeReferences(FArchive&) override {}

        GameEntityBase* mEntity = nullptr;
        std::vector<std::int32_t> mTargets;
    };

    class GameBeingTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            GameEntityManager::setLocalPlayerMaker(
                [](GameEntityManager&) -> std::unique_ptr<LocalPlayerLink> { return std::make_unique<FakeLocalPlayer>(); });
            ManagerTest::SetUp();
            manager().setFeatureServices(&mWorld);
            mWorld.mWorld.runSpeed = 6.0f;
            mWorld.mWorld.backwardRunSpeed = 4.0f;
            mWorld.mWorld.crouchRunSpeed = 3.0f;
            mWorld.mWorld.backwardsCrouchRunSpeed = 2.5f;
            mWorld.mWorld.walkSpeed = 2.0f;
            mWorld.mWorld.backwardsWalkSpeed = 1.5f;
            mWorld.mWorld.crouchWalkSpeed = 1.0f;
            mWorld.mWorld.backwardsCrouchWalkSpeed = 0.5f;
            mWorld.mWorld.jumpSpeed = 4.0f;
            mWorld.mWorld.gravity = -9.0f;
        }

        GameBeing* MakeBeing(EntityID aId, bool aWithPawn = true)
        {
            auto* being = dynamic_cast<GameBeing*>(enterAndCreate(aId, "ARVBeing"));
            if (being != nullptr && aWithPawn)
                being->setPawn(mLevel->SpawnActor<ABeingTestPawn>(NAME_None, FVector(), FRotator(), nullptr, true));
            return being;
        }
        void TearDown() override
        {
            ManagerTest::TearDown();
            GameEntityManager::setLocalPlayerMaker(nullptr);
        }

        FakeLocalPlayer& localPlayer() const { return *dynamic_cast<FakeLocalPlayer*>(manager().getLocalPlayer()); }
        // The manager's local player binds aBeing as the player's own.
        void BindLocalPlayer(GameBeing* aBeing) const { localPlayer().mEntity = aBeing; }
        static ABeingTestPawn* PawnOf(const GameBeing* aBeing) { return static_cast<ABeingTestPawn*>(aBeing->getPawn()); }

        void SendStates(EntityID aId, std::int32_t aStates)
        {
            DataType::PropertyTree arguments;
            arguments.setProperty("bStateField", aStates);
            callMethod(aId, "ARVBeing", "onStateFieldUpdate", arguments);
            Deliver();
        }
        void SendStat(EntityID aId, std::int32_t aStat, std::int32_t aCurrent, std::int32_t aMax = 100)
        {
            callMethod(aId, "ARVBeing", "onStatUpdate", EntityTest::StatUpdate(aStat, aCurrent, aMax));
            Deliver();
        }

        WorldServices mWorld;
    };
}

TEST_F(GameBeingTest, GaitBitsAndDirectionPickTheWorldSpeed)
{
    struct Case
    {
        std::int32_t mStates;
        bool mBackwards;
        float mSpeed;
    };
    const Case cases[] = {
        {0x00, false, 6.0f}, {0x00, true, 4.0f}, {0x04, false, 3.0f}, {0x04, true, 2.5f},
        {0x80, false, 2.0f}, {0x80, true, 1.5f}, {0x84, false, 1.0f}, {0x84, true, 0.5f},
    };
    GameBeing* being = MakeBeing(BeingId);
    ASSERT_NE(being, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mStates * 10 + c.mBackwards);
        SendStates(BeingId, c.mStates);
        being->setMovingBackwards(c.mBackwards);
        being->updatePawnMovement();
        EXPECT_FLOAT_EQ(PawnOf(being)->GroundSpeed, c.mSpeed * 100.0f);
        EXPECT_FLOAT_EQ(PawnOf(being)->AccelRate, c.mSpeed * 100.0f);
    }
    EXPECT_FLOAT_EQ(PawnOf(being)->JumpZ, 400.0f);
    EXPECT_FLOAT_EQ(PawnOf(being)->mGravity, -900.0f);
}

TEST_F(GameBeingTest, SpeedAndTurnRateStatsScaleThePawn)
{
    GameBeing* being = MakeBeing(BeingId);
    SendStat(BeingId, GameBeing::StatSpeed, 50);
    EXPECT_FLOAT_EQ(PawnOf(being)->GroundSpeed, 300.0f);
    SendStat(BeingId, GameBeing::StatTurnRate, 50);
    EXPECT_EQ(PawnOf(being)->RotationRate, (FRotator{10000, 10000, 10000}));
    ASSERT_NE(being->getStat(GameBeing::StatSpeed), nullptr);
    EXPECT_EQ(being->getStat(GameBeing::StatSpeed)->current, 50);
    EXPECT_EQ(being->getStat(99), nullptr);
}

TEST_F(GameBeingTest, AnImmobileBeingStandsInWalkingPhysicsUntilTheBitClears)
{
    GameBeing* being = MakeBeing(BeingId);
    ABeingTestPawn* pawn = PawnOf(being);
    pawn->Velocity = FVector(100.0f, 0.0f, 0.0f);
    pawn->Physics = PHYS_None;
    SendStates(BeingId, GameBeing::StateImmobile);
    EXPECT_FLOAT_EQ(pawn->GroundSpeed, 0.0f);
    EXPECT_FLOAT_EQ(pawn->JumpZ, 0.0f);
    EXPECT_FLOAT_EQ(pawn->AccelRate, 0.0f);
    EXPECT_FLOAT_EQ(pawn->mGravity, 0.0f);
    EXPECT_EQ(pawn->Velocity, FVector());
    EXPECT_EQ(pawn->Physics, PHYS_Walking);
    EXPECT_EQ(pawn->PawnFlags & PAWN_CanMove, 0u);

    SendStates(BeingId, 0);
    EXPECT_FLOAT_EQ(pawn->GroundSpeed, 600.0f);
    EXPECT_NE(pawn->PawnFlags & PAWN_CanMove, 0u);
}

TEST_F(GameBeingTest, StateUpdatesQueueTheirBitEventsAndAlwaysTheFieldChange)
{
    MakeBeing(BeingId);
    const EventRecorder<Event_Entity_StateFieldChanged, std::int32_t> changes(
        [](const Event_Entity_StateFieldChanged& aEvent) { return aEvent.mChangedStates; });
    const EventRecorder<Event_UI_UnitStealth, std::int32_t> stealth(
        [](const Event_UI_UnitStealth& aEvent) { return aEvent.mStealth; });
    const EventRecorder<Event_UI_AutoCycle, bool> autoCycle([](const Event_UI_AutoCycle& aEvent) { return aEvent.mAutoCycle; });
    const EventRecorder<Event_UI_LevelChanged, std::int32_t> levels(
        [](const Event_UI_LevelChanged& aEvent) { return aEvent.mValue; });

    SendStates(BeingId, 0x22);
    SendStates(BeingId, 0x22);
    SendStates(BeingId, 0x02);
    DataType::PropertyTree level;
    level.setProperty("Level", std::int32_t{40});
    callMethod(BeingId, "ARVBeing", "onLevelUpdate", level);
    Deliver();
    Deliver(); // what the handlers queued

    EXPECT_EQ(changes.mRecords, (std::vector<std::int32_t>{0x22, 0, 0x20}));
    EXPECT_EQ(stealth.mRecords, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(autoCycle.mRecords, (std::vector<bool>{true}));
    EXPECT_EQ(levels.mRecords, (std::vector<std::int32_t>{0})) << "the stealth bit, not the level";
}

TEST_F(GameBeingTest, ATargetWithoutAPawnFillsTheSlotWhenItGetsOne)
{
    GameBeing* being = MakeBeing(BeingId);
    GameBeing* other = MakeBeing(OtherId, false);
    DataType::PropertyTree target;
    target.setProperty("TargetId", OtherId);
    callMethod(BeingId, "ARVBeing", "onTargetUpdate", target);
    Deliver();
    EXPECT_EQ(being->getTargetId(), OtherId);
    EXPECT_EQ(PawnOf(being)->getWatchedPawn(BeingPawn::WatchSlot::Target), nullptr);

    auto* otherPawn = mLevel->SpawnActor<ABeingTestPawn>(NAME_None, FVector(), FRotator(), nullptr, true);
    other->setPawn(otherPawn);
    EXPECT_EQ(PawnOf(being)->getWatchedPawn(BeingPawn::WatchSlot::Target), otherPawn);

    manager().onEntityLeave(OtherId, {});
    EXPECT_EQ(PawnOf(being)->getWatchedPawn(BeingPawn::WatchSlot::Target), nullptr);
    being->setTargetWatch(12345); // no such being: nothing watched
    EXPECT_EQ(PawnOf(being)->getWatchedPawn(BeingPawn::WatchSlot::Target), nullptr);
}

TEST_F(GameBeingTest, TheLocalPlayersBeingHandsItsTargetToTheLocalPlayer)
{
    GameBeing* being = MakeBeing(BeingId);
    being->setVisible(true);
    BindLocalPlayer(being);
    DataType::PropertyTree target;
    target.setProperty("TargetId", OtherId);
    callMethod(BeingId, "ARVBeing", "onTargetUpdate", target);
    Deliver();
    EXPECT_EQ(localPlayer().mTargets, (std::vector<std::int32_t>{OtherId}));
    EXPECT_EQ(PawnOf(being)->getWatchedPawn(BeingPawn::WatchSlot::Target), nullptr) << "not watched by the being";
}

TEST_F(GameBeingTest, TheMeleeRangeIsInMetresAndTheTestMeasuresToTheWatchedPawn)
{
    GameBeing* being = MakeBeing(BeingId);
    GameBeing* other = MakeBeing(OtherId);
    DataType::PropertyTree range;
    range.setProperty("range", std::int32_t{2});
    callMethod(BeingId, "ARVBeing", "onMeleeRangeUpdate", range);
    Deliver();
    EXPECT_FLOAT_EQ(being->getMeleeRange(), 200.0f);

    being->setTargetWatch(OtherId);
    PawnOf(being)->Location = FVector();
    PawnOf(other)->Location = FVector(120.0f, 160.0f, 0.0f); // 200 away
    EXPECT_TRUE(being->isInMeleeRange());
    static const Event_Sys_FrameStart frame;
    ARVEventManager::GetInstance().EmitImmediate(&frame);
    EXPECT_EQ(PawnOf(being)->mAnimSetRebuilds, 1);
    ARVEventManager::GetInstance().EmitImmediate(&frame);
    EXPECT_EQ(PawnOf(being)->mAnimSetRebuilds, 1) << "only a change rebuilds";

    PawnOf(other)->Location = FVector(121.0f, 160.0f, 0.0f);
    EXPECT_FALSE(being->isInMeleeRange());
    PawnOf(other)->Location = FVector();
    being->setAimPoint(other->getPawn());
    EXPECT_FALSE(being->isInMeleeRange()) << "aiming at a point";
}

TEST_F(GameBeingTest, FloatingInformationIsForOtherServerBeingsWhileNamesAreShown)
{
    GameBeing* being = MakeBeing(BeingId);
    EXPECT_TRUE(PawnOf(being)->mFloatingInfo);
    DataType::PropertyTree name;
    name.setProperty("BeingName", std::string("Drone"));
    callMethod(BeingId, "ARVBeing", "onBeingNameUpdate", name);
    SendStat(BeingId, GameBeing::StatHealth, 30, 80);
    EXPECT_EQ(PawnOf(being)->mFloatingName, L"Drone");
    EXPECT_EQ(PawnOf(being)->mHealth, (std::pair<float, float>{30.0f, 80.0f}));

    GameBeing* local = MakeBeing(OtherId, false);
    BindLocalPlayer(local);
    local->setPawn(mLevel->SpawnActor<ABeingTestPawn>(NAME_None, FVector(), FRotator(), nullptr, true));
    EXPECT_FALSE(PawnOf(local)->mFloatingInfo);
    mWorld.mShowNames = false;
    EXPECT_FALSE(PawnOf(MakeBeing(OtherId + 1))->mFloatingInfo);
    mWorld.mShowNames = true;
    const EntityID client = manager().createClientEntity(typeId("ARVBeing"), FVector(), FRotator(), 1);
    auto* clientBeing = dynamic_cast<GameBeing*>(manager().getEntity(client));
    clientBeing->setPawn(mLevel->SpawnActor<ABeingTestPawn>(NAME_None, FVector(), FRotator(), nullptr, true));
    EXPECT_FALSE(PawnOf(clientBeing)->mFloatingInfo) << "client-only beings show none";
}

TEST_F(GameBeingTest, ACookedNameArrivesOrFallsBackAndOtherKeysAreIgnored)
{
    GameBeing* being = MakeBeing(BeingId, false);
    DataType::PropertyTree nameId;
    nameId.setProperty("BeingNameID", std::int32_t{77});
    callMethod(BeingId, "ARVBeing", "onBeingNameIDUpdate", nameId);
    Deliver();
    EXPECT_EQ(mWorld.mTextRequests, (std::vector<std::int32_t>{77}));

    Event_Cache_ElementReady<std::int32_t, CookedTextType> other;
    other.mCategory = GameBeing::TextCategory;
    other.mKey = 78;
    other.mElement = new CookedTextType(L"Other");
    ARVEventManager::GetInstance().EmitImmediate(&other);
    EXPECT_EQ(being->getBeingName(), L"");
    Event_Cache_ElementReady<std::int32_t, CookedTextType> ready;
    ready.mCategory = GameBeing::TextCategory;
    ready.mKey = 77;
    ready.mElement = new CookedTextType(L"Sentinel");
    ARVEventManager::GetInstance().EmitImmediate(&ready);
    EXPECT_EQ(being->getBeingName(), L"Sentinel");

    callMethod(BeingId, "ARVBeing", "onBeingNameIDUpdate", nameId);
    Deliver();
    Event_Cache_ElementError<std::int32_t, CookedTextType> error;
    error.mCategory = GameBeing::TextCategory;
    error.mKey = 77;
    ARVEventManager::GetInstance().EmitImmediate(&error);
    EXPECT_EQ(being->getBeingName(), L"Unnamed Entity");
    ARVEventManager::GetInstance().EmitImmediate(&ready);
    EXPECT_EQ(being->getBeingName(), L"Unnamed Entity") << "no longer waiting";
}

TEST_F(GameBeingTest, AnEventWithoutItsPropertyIsDroppedAndAFactionOutsideTheTableIsKept)
{
    GameBeing* being = MakeBeing(BeingId, false);
    Event_NetIn_onFactionUpdate missing;
    missing.mSubject = GameEntitySubject::FromEntityId(BeingId);
    missing.emitImmediate(ARVEventManager::GetInstance());
    EXPECT_EQ(mChecks.Checks(), (std::vector<std::string>{"aEvent->getProperty<int8>(\"faction\", mFaction)"}));

    DataType::PropertyTree faction;
    faction.setProperty("faction", char{50});
    callMethod(BeingId, "ARVBeing", "onFactionUpdate", faction);
    Deliver();
    EXPECT_EQ(being->getFaction(), 50);
    EXPECT_FALSE(being->hasTableFaction());
    faction.setProperty("faction", char{43});
    callMethod(BeingId, "ARVBeing", "onFactionUpdate", faction);
    Deliver();
    EXPECT_TRUE(being->hasTableFaction());
}

TEST_F(GameBeingTest, AppearanceComposesTheBodySetComponentsAndClientComponents)
{
    EntityTest::FakeBackend backend;
    manager().createAppearanceManager(backend, 4);
    const Event_Level_PostLoad loaded;
    ARVEventManager::GetInstance().EmitImmediate(&loaded);
    GameBeing* being = MakeBeing(BeingId, false);

    DataType::PropertyList components;
    components.addProperty(std::string("Head"));
    components.addProperty(std::string("Legs"));
    DataType::PropertyTree appearance;
    appearance.setProperty("BodySet", std::string("HumanMale"));
    appearance.setProperty("ComponentList", components);
    callMethod(BeingId, "ARVBeing", "BeingAppearance", appearance);
    Deliver();
    EXPECT_FALSE(being->isReadyForAppearance()) << "no tint yet";
    EXPECT_EQ(being->getComponentList(), (GameEntity::ComponentSet{L"Head", L"Legs"}));

    being->setTint(AppearanceTint{});
    EXPECT_TRUE(being->isReadyForAppearance());
    ASSERT_EQ(backend.mLastJob.count(BeingId), 1u);
    EXPECT_EQ(backend.mLastJob[BeingId]->mKind, "composited");
    GameEntityManager::shutdown(); // before the backend goes
}
