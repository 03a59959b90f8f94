#include "EntityTestSupport.h"
#include "FilterTestSupport.h"

#include "entities/GameAppearanceManager.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/UnController.h"
#include "platform/engine/UnWorldInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    using EntityTest::ATestPawn;
    using EntityTest::TestEntity;
    using EntityTest::UTestFilter;

    class ATestController : public AController
    {
        DECLARE_CLASS(ATestController, AController, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        void LongClientAdjustPosition(float aTimeStamp, const FName& aNewState, std::uint8_t, const FVector& aNewLocation,
                                      const FVector&, AActor* aNewBase, const FVector&) override
        {
            mAdjustments.push_back(std::to_string(aTimeStamp) + " " + appToUTF8(aNewState.ToString()) + " " +
                                   std::to_string(aNewLocation.X) + (aNewBase == Pawn ? " on pawn" : ""));
        }
        std::vector<std::string> mAdjustments;
    };

    // Keeps an entity's pawn reachable the way the manager's collector hook does.
    class UTestEntityHook : public UObject
    {
        DECLARE_CLASS(UTestEntityHook, UObject, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        void AddReferencedObjects(std::vector<UObject*>& aObjects) override
        {
            Super::AddReferencedObjects(aObjects);
            if (mEntity != nullptr)
                mEntity->addReferencedObjects(aObjects);
        }
        GameEntityBase* mEntity = nullptr;
    };

    // Records the entity events delivered at once.
    struct EventLog
    {
        EventLog()
        {
            auto& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &EventLog::onPawnGiven);
            hub.Connect(this, &EventLog::onPawnCreated);
            hub.Connect(this, &EventLog::onDestroyed);
        }
        ~EventLog()
        {
            auto& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &EventLog::onPawnGiven);
            hub.Disconnect(this, &EventLog::onPawnCreated);
            hub.Disconnect(this, &EventLog::onDestroyed);
        }
        void onPawnGiven(const Event_Entity_PawnGiven*, GameEntitySubject aSubject)
        {
            mEvents.push_back("PawnGiven " + std::to_string(aSubject.entityId()));
        }
        void onPawnCreated(const Event_Player_PawnCreated*, void*) { mEvents.push_back("PawnCreated"); }
        void onDestroyed(const Event_Entity_Destroyed*, GameEntitySubject aSubject)
        {
            mEvents.push_back("Destroyed " + std::to_string(aSubject.entityId()));
        }
        std::vector<std::string> mEvents;
    };

    class GameEntityBaseTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            mEntity = std::make_unique<TestEntity>();
            mEntity->init(7, 1, 3);
        }
        void TearDown() override
        {
            if (mEntity != nullptr)
                mEntity->emitDestroyed();
            mEntity.reset();
            WorldTest::TearDown();
        }

        std::unique_ptr<TestEntity> mEntity;
        EventLog mLog;
    };

    const FVector Here(10.0f, 20.0f, 30.0f);
    const FRotator Facing{1, 2, 3};
}

TEST_F(GameEntityBaseTest, ThePlacementWaitsInTheCacheForThePawn)
{
    mEntity->move(3.0f, Here, FVector(1.0f, 0.0f, 0.0f), Facing, 5, 6, PHYS_Flying, true);
    EXPECT_EQ(mEntity->getLocation(), Here);
    EXPECT_EQ(mEntity->getRotation(), Facing);
    EXPECT_TRUE(mEntity->isPositioned());
    EXPECT_FLOAT_EQ(mEntity->getLastMoveTime(), 3.0f);

    ATestPawn* pawn = SpawnPawn();
    mEntity->setPawn(pawn);
    EXPECT_FALSE(mEntity->HasCache());
    EXPECT_EQ(pawn->Location, Here);
    EXPECT_EQ(pawn->Rotation, Facing);
    EXPECT_EQ(pawn->Physics, PHYS_Flying);
    EXPECT_EQ(pawn->EntityID, 7);
    EXPECT_EQ(mEntity->mPawnAttachedCalls, 1);
    EXPECT_EQ(pawn->mSteps, (std::vector<std::string>{"pre", "post", "components:transform"}));
    EXPECT_EQ(mLog.mEvents, (std::vector<std::string>{"PawnGiven 7"}));

    // A second pawn takes over the first one's placement; the first goes.
    pawn->Location = FVector(5.0f, 5.0f, 5.0f);
    mServices.mControlledEntityId = 7;
    ATestPawn* second = SpawnPawn();
    mEntity->setPawn(second);
    EXPECT_EQ(second->Location, FVector(5.0f, 5.0f, 5.0f));
    EXPECT_TRUE(pawn->IsPendingKill());
    EXPECT_EQ(mLog.mEvents, (std::vector<std::string>{"PawnGiven 7", "PawnCreated", "PawnGiven 7"}));
}

TEST_F(GameEntityBaseTest, DetachingKeepsTheLastPlacementAndDestroysThePawn)
{
    ATestPawn* pawn = SpawnPawn();
    mEntity->setPawn(pawn);
    pawn->Location = Here;
    pawn->Rotation = Facing;
    mLog.mEvents.clear();

    mEntity->setPawn(nullptr);
    EXPECT_TRUE(pawn->IsPendingKill());
    EXPECT_EQ(mEntity->getPawn(), nullptr);
    EXPECT_EQ(mEntity->getLocation(), Here);
    EXPECT_EQ(mEntity->getRotation(), Facing);
    EXPECT_TRUE(mLog.mEvents.empty());

    ATestPawn* next = SpawnPawn();
    mEntity->setPawn(next);
    next->Location = FVector(1.0f, 1.0f, 1.0f);
    const Event_Map_Unloaded unloaded;
    ARVEventManager::GetInstance().EmitImmediate(&unloaded);
    EXPECT_TRUE(next->IsPendingKill());
    EXPECT_EQ(mEntity->getLocation(), FVector(1.0f, 1.0f, 1.0f));
}

TEST_F(GameEntityBaseTest, APawnIsShownOnlyWhileTheEntityIsVisibleAndPositioned)
{
    ATestPawn* pawn = SpawnPawn();
    mEntity->setPawn(pawn);
    EXPECT_TRUE(pawn->bHidden);
    EXPECT_EQ(mServices.mHidden, (std::vector<std::int32_t>{7}));

    mEntity->SetVisibleFlag(true);
    mEntity->updateVisibility();
    EXPECT_TRUE(pawn->bHidden) << "visible but never moved";
    mEntity->move(1.0f, Here, FVector(), Facing, 0, 0, PHYS_Walking, false);
    EXPECT_TRUE(mEntity->isVisibleAndPositioned());
    EXPECT_FALSE(pawn->bHidden);

    mEntity->setVisible(false);
    EXPECT_TRUE(pawn->bHidden);
    EXPECT_FALSE(mEntity->isPositioned());
}

TEST_F(GameEntityBaseTest, AFilteredPawnTakesPlacementsAndMovesThroughItsFilter)
{
    SetServerTime(50.0);
    ATestPawn* pawn = SpawnPawn();
    auto* filter = ConstructObject<UTestFilter>();
    pawn->Filter = filter;
    filter->Entity = pawn;
    mEntity->setPawn(pawn);
    filter->mCalls.clear();

    mEntity->setPosition(1, 2, Here, Facing, PHYS_Walking);
    EXPECT_EQ(filter->mCalls, (std::vector<std::string>{"reset 49.999001", "input 50.000000"}));
    EXPECT_EQ(filter->mLastVelocity, FVector());
    EXPECT_EQ(pawn->Location, Here) << "placed at once too";

    filter->mCalls.clear();
    SetServerTime(51.0);
    mEntity->move(9.0f, FVector(1.0f, 2.0f, 3.0f), FVector(4.0f, 0.0f, 0.0f), Facing, 1, 2, PHYS_Walking, false);
    EXPECT_EQ(filter->mCalls, (std::vector<std::string>{"input 51.000000"})) << "at the server time, not the move's";
    EXPECT_EQ(filter->mLastVelocity, FVector(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(pawn->Location, Here) << "the filter places it, not the move";
}

TEST_F(GameEntityBaseTest, ForcedMovesRaiseThePawnsServerMoveFlags)
{
    struct Case
    {
        const char* name;
        const wchar_t* state;
        std::uint32_t flags;
        const wchar_t* expectedState;
        bool pending;
    };
    const Case cases[] = {
        {"walking controller", L"PlayerFlying", 0, L"PlayerWalking", true},
        {"waiting controller", L"PlayerWaiting", 0, L"PlayerWaiting", true},
        {"pawn ignoring server moves", L"PlayerFlying", PAWN_IgnoreServerMovePending, L"PlayerWalking", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ATestPawn* pawn = SpawnPawn();
        auto* controller = mLevel->SpawnActor<ATestController>();
        controller->Possess(pawn);
        controller->GotoState(c.state);
        pawn->PawnFlags = c.flags;
        mEntity->setPawn(pawn);
        mEntity->move(1.0f, Here, FVector(), Facing, 0, 0, PHYS_Walking, true);
        EXPECT_NE(pawn->PawnFlags & PAWN_ForcedServerMove, 0u);
        EXPECT_EQ((pawn->PawnFlags & PAWN_ServerMovePending) != 0, c.pending);
        EXPECT_EQ((pawn->ActorFlags2 & ACTOR2_ServerMovePending) != 0, c.pending);
        EXPECT_EQ(controller->GetStateName(), FName(c.expectedState));
        EXPECT_EQ(pawn->Location, Here);
    }

    ATestPawn* tornOff = SpawnPawn();
    tornOff->ActorFlags |= ACTOR_TornOff;
    mEntity->setPawn(tornOff);
    mEntity->move(1.0f, FVector(9.0f, 9.0f, 9.0f), FVector(), Facing, 0, 0, PHYS_Walking, true);
    EXPECT_EQ(tornOff->Location, Here) << "a torn-off pawn keeps its place";
}

TEST_F(GameEntityBaseTest, TheLocalPlayersPawnIsCorrectedThroughItsController)
{
    SetServerTime(12.0);
    ATestPawn* pawn = SpawnPawn();
    pawn->mControlled = true;
    mEntity->setPawn(pawn);
    pawn->Location = Here;

    mEntity->move(1.0f, FVector(99.0f, 0.0f, 0.0f), FVector(), Facing, 0, 0, PHYS_Walking, false);
    EXPECT_EQ(pawn->Location, Here) << "no controller: the prediction stands";

    auto* controller = mLevel->SpawnActor<ATestController>();
    controller->Possess(pawn);
    controller->GotoState(L"PlayerWalking");
    mEntity->move(1.0f, FVector(99.0f, 0.0f, 0.0f), FVector(), Facing, 0, 0, PHYS_Walking, false);
    EXPECT_EQ(controller->mAdjustments, (std::vector<std::string>{"12.000000 PlayerWalking 99.000000 on pawn"}));
    EXPECT_EQ(pawn->Location, Here);

    mEntity->move(1.0f, FVector(77.0f, 0.0f, 0.0f), FVector(), Facing, 0, 0, PHYS_Walking, true);
    EXPECT_EQ(controller->mAdjustments.size(), 1u);
    EXPECT_FLOAT_EQ(controller->Location.X, 77.0f);
    EXPECT_FLOAT_EQ(pawn->Location.X, 77.0f);
}

TEST_F(GameEntityBaseTest, WithoutPawnOrCacheTheWorldInfoStandsIn)
{
    mLevel->GetWorldInfo()->Location = FVector(4.0f, 5.0f, 6.0f);
    const TestEntity bare(9);
    EXPECT_EQ(bare.getLocation(), FVector(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(bare.getRotation(), FRotator());
}

TEST_F(GameEntityBaseTest, AnEntityKeepsAnUnlistedPawnAliveThroughACollection)
{
    auto* hook = ConstructObject<UTestEntityHook>();
    hook->AddToRoot();
    hook->mEntity = mEntity.get();
    auto* pawn = ConstructObject<ATestPawn>(); // in no level
    const FName name = pawn->GetFName();
    mEntity->setPawn(pawn);

    UObject::CollectGarbage();
    EXPECT_EQ(UObject::StaticFindObject(ATestPawn::StaticClass(), UObject::GetTransientOuter(), name), pawn);

    mEntity->setPawn(nullptr);
    UObject::CollectGarbage();
    EXPECT_EQ(UObject::StaticFindObject(ATestPawn::StaticClass(), UObject::GetTransientOuter(), name), nullptr);
}

TEST_F(GameEntityBaseTest, EmitDestroyedDisconnectsAndAnnounces)
{
    ATestPawn* pawn = SpawnPawn();
    mEntity->setPawn(pawn);
    mLog.mEvents.clear();
    mEntity->emitDestroyed();
    EXPECT_EQ(mLog.mEvents, (std::vector<std::string>{"Destroyed 7"}));

    const Event_Map_Unloaded unloaded;
    ARVEventManager::GetInstance().EmitImmediate(&unloaded);
    EXPECT_FALSE(pawn->IsPendingKill()) << "no longer listening";
    mEntity.reset();
    EXPECT_TRUE(pawn->IsPendingKill()) << "the entity takes its pawn along";
}

namespace
{
    class AppearanceRequestTest : public GameEntityBaseTest
    {
    protected:
        void SetUp() override
        {
            GameEntityBaseTest::SetUp();
            mManager = std::make_unique<GameAppearanceManager>(mBackend, 4, false);
            mServices.mAppearanceManager = mManager.get();
        }
        void TearDown() override
        {
            GameEntityBaseTest::TearDown();
            mServices.mAppearanceManager = nullptr;
            mManager.reset();
        }
        static std::wstring Line(const wchar_t* aReason, const wchar_t* aOutcome)
        {
            return std::wstring(L"Appearance request - entity: `class EntityTest::TestEntity`:7 reason: '") + aReason +
                   aOutcome;
        }

        EntityTest::FakeBackend mBackend;
        std::unique_ptr<GameAppearanceManager> mManager;
    };
}

TEST_F(AppearanceRequestTest, NestedTransactionsMakeOneRequestWhenTheOutermostCloses)
{
    {
        const GameEntityBase::AppearanceTransaction outer(*mEntity);
        mEntity->requestAppearance("first");
        {
            const GameEntityBase::AppearanceTransaction inner(*mEntity);
            mEntity->requestAppearance("second");
        }
        EXPECT_TRUE(mBackend.mJournal.empty());
    }
    EXPECT_EQ(mBackend.mJournal, (std::vector<std::string>{"run mesh 7"}));
    EXPECT_EQ(mBackend.mLog, (std::vector<std::wstring>{Line(L"first", L"' - HOLD FOR TRANSACTION"),
                                                        Line(L"second", L"' - HOLD FOR TRANSACTION"),
                                                        Line(L"commit transation", L"' - SCHEDULING JOB")}));
}

TEST_F(AppearanceRequestTest, AnEntityThatIsNotReadyAsksForNothing)
{
    mEntity->mReady = false;
    mEntity->requestAppearance("GameEntity::setFlags");
    EXPECT_EQ(mBackend.mLog, (std::vector<std::wstring>{Line(L"GameEntity::setFlags", L"' - ENTITY NOT READY")}));
    EXPECT_EQ(mManager->findChannel(7), nullptr);

    mBackend.mLogEnabled = false;
    mEntity->mReady = true;
    mEntity->requestAppearance("quiet");
    EXPECT_EQ(mBackend.mLog.size(), 1u);
    EXPECT_EQ(mBackend.mJournal, (std::vector<std::string>{"run mesh 7"}));
}
