// The game entity manager: unit bindings, ability timers, client-only
// entities, the class registrations, the loading of the definitions, the
// collector hook and shut-down.
#include "EventRecorder.h"
#include "ManagerTestSupport.h"

#include "entities/BWClassMap.h"
#include "entities/GameAccount.h"
#include "entities/GameEntityFactory.h"
#include "entities/GameMob.h"
#include "entities/GamePlayer.h"
#include "entities/UGameEntityManagerGCHook.h"
#include "common/DRXCountedBase.h"
#include "events/CacheEvents.h"
#include "events/EntityEvents.h"
#include "events/SystemEvents.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/server/BWResource.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

// The cooked ability record, as far as these tests need it.
class Ability : public DRX::CountedBase
{
};

namespace
{
    using EntityTest::EventRecorder;
    using EntityTest::ManagerTest;

    // Below the client-only id range: destroyClientEntity refuses the same number further down.
    constexpr EntityID Caster = 2001;

    // Abilities the cooked data holds.
    class AbilityServices final : public EntityTest::FakeServices
    {
    public:
        bool isAbilityCached(std::int32_t aAbilityId) const override { return mCached.count(aAbilityId) != 0; }
        // Kind, owner 0 and the false flag are read back through getSetKind, getOwnerId and
        // registersCooldowns in the shared set test.
        std::unique_ptr<AbilitySetBase> createSharedAbilitySet() override
        {
            return std::make_unique<AbilitySetBase>(AbilitySetBase::KindShared, 0, false);
        }
        // Keeps call order and repeats, so the list can be held against the events sent for the
        // same bindings.
        void rebindUnitPortrait(std::int32_t aUnit) override { mPortraits.push_back(aUnit); }
        std::set<std::int32_t> mCached;
        std::vector<std::int32_t> mPortraits;
    };

    class GameEntityManagerTest : public ManagerTest
    {
    protected:
        // The services are handed over by address. As a fixture member, mAbilities stays alive
        // until TearDown has finished.
        void SetUp() override
        {
            ManagerTest::SetUp();
            manager().setFeatureServices(&mAbilities);
        }

        // The completion is a point on the server clock, not a duration: 12.0 sent at server time
        // 10.0 means two seconds remain. The type goes in as a char, the same type the test with
        // missing properties uses for it.
        static void SendTimer(char aType, EntityID aSource, std::int32_t aAbility, float aCompletion)
        {
            Event_NetIn_TimerUpdate timer;
            timer.setProperty("Type", aType);
            timer.setProperty("SourceID", aSource);
            timer.setProperty("ID", aAbility);
            timer.setProperty("BigWorldTimeComplete", aCompletion);
            timer.emitImmediate(ARVEventManager::GetInstance());
        }
        // Ability ends are reported from the frame start event, so moving the server clock alone
        // reports nothing until this is called.
        static void Frame()
        {
            static const Event_Sys_FrameStart frame;
            ARVEventManager::GetInstance().EmitImmediate(&frame);
        }

        AbilityServices mAbilities;
    };

    // Gives "unit:ability:remaining/total". The casts cut off fractions, so the tests use times
    // whose differences are whole seconds.
    std::string StartText(const Event_UI_AbilityStart& aEvent)
    {
        return std::to_string(aEvent.mUnit) + ":" + std::to_string(aEvent.mAbilityId) + ":" +
               std::to_string(static_cast<int>(aEvent.mRemaining)) + "/" + std::to_string(static_cast<int>(aEvent.mTotal));
    }
    std::string EndText(const Event_UI_AbilityEnd& aEvent)
    {
        return std::to_string(aEvent.mUnit) + ":" + std::to_string(aEvent.mAbilityId);
    }
}

TEST_F(GameEntityManagerTest, BindingAUnitNotifiesOnlyAChangeAndMovesItBetweenEntities)
{
    const EventRecorder<Event_UI_TargetChanged, std::int32_t> targets(
        [](const Event_UI_TargetChanged& aEvent) { return aEvent.mUnit; });
    const EventRecorder<Event_UI_SquadChanged, std::int32_t> squads(
        [](const Event_UI_SquadChanged& aEvent) { return aEvent.mUnit; });

    // The first binding is a change and notifies. The repeat on the next line is not, and leaves
    // no trace in the target events or in the portrait list. Moving the unit on to entity 8 is the
    // second change, which gives the two entries for unit 2.
    manager().setUnitEntity(GameEntityManager::UnitTarget, 7);
    manager().setUnitEntity(GameEntityManager::UnitTarget, 7);
    manager().setUnitEntity(GameEntityManager::UnitTarget, 8);
    // Unit 12 is announced as a squad change, while the two effect units after it rebind their
    // portraits without a target or squad event. Unit 31 is rebound even though it is given entity
    // 0 and had no binding in this test.
    manager().setUnitEntity(12, 8);
    manager().setUnitEntity(GameEntityManager::UnitEffectSource, 8);
    manager().setUnitEntity(GameEntityManager::UnitEffectTarget, 0);
    EXPECT_EQ(targets.mRecords, (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(squads.mRecords, (std::vector<std::int32_t>{12}));
    EXPECT_EQ(mAbilities.mPortraits, (std::vector<std::int32_t>{2, 2, 12, 30, 31})) << "every change, notified or not";

    GameEntityManager::UnitSet units;
    ASSERT_TRUE(manager().getEntityUnits(7, units));
    EXPECT_TRUE(units.empty()) << "the old entity keeps an empty set";
    ASSERT_TRUE(manager().getEntityUnits(8, units));
    EXPECT_EQ(units, (GameEntityManager::UnitSet{2, 12, 30}));
    // An entity that had no unit gives false, unlike entity 7, which gives true with an empty set.
    // Callers can tell the two apart.
    EXPECT_FALSE(manager().getEntityUnits(9, units));
    EXPECT_EQ(manager().findUnitEntityID(GameEntityManager::UnitPet), 0);

    // This event goes through the queue: it is allocated on the heap, handed to Emit and not
    // deleted here. The new binding can be read after Deliver() has run the handlers, whereas
    // EmitImmediate works with events on the stack.
    auto* change = new Event_Player_TargetChange;
    change->mTargetId = 9;
    ARVEventManager::GetInstance().Emit(change);
    Deliver();
    EXPECT_EQ(manager().getUnitEntityID(GameEntityManager::UnitTarget), 9);
}

TEST_F(GameEntityManagerTest, AnAbilityTimerStartsAndEndsForEveryUnitOfItsSource)
{
    const EventRecorder<Event_UI_AbilityStart, std::string> starts(&StartText);
    const EventRecorder<Event_UI_AbilityEnd, std::string> ends(&EndText);
    // Two units share the caster, so each accepted timer yields two start events, unit 2 before
    // unit 11.
    manager().setUnitEntity(GameEntityManager::UnitTarget, Caster);
    manager().setUnitEntity(11, Caster);
    // Has to be set before the timers are sent. An ability that is not cached holds its start
    // back, as the next test shows.
    mAbilities.mCached = {40};
    SetServerTime(10.0);

    SendTimer(1, Caster, 40, 12.0f);
    // The clock still stands at 10.0, so this one reports 14 - 10 = 4 seconds both remaining and
    // total, after the 2/2 of the first timer.
    SendTimer(1, Caster, 40, 14.0f); // replaces the first
    SendTimer(14, Caster, 41, 11.0f); // the local player's: ignored here
    EXPECT_EQ(starts.mRecords, (std::vector<std::string>{"2:40:2/2", "11:40:2/2", "2:40:4/4", "11:40:4/4"}));

    // The first timer would have completed at 12.0. Silence at 13.0 proves that it was replaced
    // and not merely joined by the second.
    SetServerTime(13.0);
    Frame();
    EXPECT_TRUE(ends.mRecords.empty());
    SetServerTime(14.5);
    Frame();
    // A second frame past the completion shows that the end is reported once per unit and the
    // timer is then gone.
    Frame();
    EXPECT_EQ(ends.mRecords, (std::vector<std::string>{"2:40", "11:40"}));
}

TEST_F(GameEntityManagerTest, AnUncachedAbilityStartsWhenItsRecordArrives)
{
    const EventRecorder<Event_UI_AbilityStart, std::string> starts(&StartText);
    manager().setUnitEntity(GameEntityManager::UnitTarget, Caster);
    SetServerTime(10.0);
    // With no cached record the start is withheld and the ability id goes on the request list
    // instead.
    SendTimer(1, Caster, 40, 15.0f);
    EXPECT_TRUE(starts.mRecords.empty());
    EXPECT_EQ(manager().getAbilities()->getRequestedAbilities(), (std::vector<std::int32_t>{40}));

    // Two seconds pass before the record arrives. The late start must show 15 - 12 = 3 seconds
    // remaining, but a total of 15 - 10 = 5, counted from the arrival of the timer.
    SetServerTime(12.0);
    // The key matches but the category does not, so an element with an equal number from another
    // category must not release the timer.
    Event_Cache_ElementReady<std::int32_t, Ability> other;
    other.mCategory = 3;
    other.mKey = 40;
    ARVEventManager::GetInstance().EmitImmediate(&other);
    EXPECT_TRUE(starts.mRecords.empty()) << "another category";
    Event_Cache_ElementReady<std::int32_t, Ability> ready;
    ready.mCategory = 2;
    ready.mKey = 40;
    ARVEventManager::GetInstance().EmitImmediate(&ready);
    EXPECT_EQ(starts.mRecords, (std::vector<std::string>{"2:40:3/5"}));
}

TEST_F(GameEntityManagerTest, TheSharedAbilitySetIsTheFeatureServicesAndGoesWithThem)
{
    const AbilitySetBase* shared = manager().getAbilities();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getSetKind(), AbilitySetBase::KindShared);
    EXPECT_EQ(shared->getOwnerId(), 0);
    EXPECT_FALSE(shared->registersCooldowns());

    manager().setFeatureServices(nullptr);
    EXPECT_EQ(manager().getAbilities(), nullptr) << "the neutral services make none";
    // Sent while there is no shared set: the handler has to cope with a null set, and the id 55
    // must not turn up in the set made for the services installed next.
    Event_NetIn_onEffectResults results;
    results.setProperty("AbilityID", std::int32_t{55});
    results.emitImmediate(ARVEventManager::GetInstance());
    manager().setFeatureServices(&mAbilities);
    EXPECT_TRUE(manager().getAbilities()->getRequestedAbilities().empty()) << "a new set for new services";
}

TEST_F(GameEntityManagerTest, EffectResultsAskForTheirAbilityAndATimerWithoutPropertiesIsDropped)
{
    Event_NetIn_onEffectResults results;
    results.setProperty("AbilityID", std::int32_t{55});
    results.emitImmediate(ARVEventManager::GetInstance());
    EXPECT_EQ(manager().getAbilities()->getRequestedAbilities(), (std::vector<std::int32_t>{55}));

    // The type is present and the other three properties are missing. Three recorded checks in
    // reading order show that the handler reads on after the first failure before it drops the
    // timer.
    Event_NetIn_TimerUpdate timer;
    timer.setProperty("Type", char{1});
    timer.emitImmediate(ARVEventManager::GetInstance());
    EXPECT_EQ(mChecks.Checks(),
              (std::vector<std::string>{"aEvent->getProperty( \"SourceID\", sourceId )",
                                        "aEvent->getProperty( \"ID\", abilityId )",
                                        "aEvent->getProperty( \"BigWorldTimeComplete\", timeComplete )"}));
}

TEST_F(GameEntityManagerTest, ClientEntitiesAreRefusedForServerIdsAndTheNoneType)
{
    // The first client-only entity takes the lowest client id, and it is visible and positioned
    // without any server message.
    const EntityID id = manager().createClientEntity(typeId("ARVBeing"), FVector(10.0f, 0.0f, 0.0f), FRotator(), 1);
    ASSERT_EQ(id, FirstClientEntityId);
    const GameEntityBase* being = manager().getEntity(id);
    ASSERT_NE(being, nullptr);
    EXPECT_TRUE(being->isVisibleAndPositioned());
    EXPECT_FLOAT_EQ(being->getLocation().X, 10.0f);

    EXPECT_EQ(manager().createClientEntity(INVALID_ENTITY_TYPE_ID, FVector(), FRotator(), 1), NULL_ENTITY);
    // NULL_ENTITY passes the id check without a record. The second entry below therefore belongs
    // to 2001, which is neither null nor in the client range.
    manager().destroyClientEntity(NULL_ENTITY);
    manager().destroyClientEntity(2001);
    EXPECT_EQ(mChecks.Checks(), (std::vector<std::string>{"INVALID_ENTITY_TYPE_ID != aEntityType",
                                                          "aEntityID == NULL_ENTITY || aEntityID >= lowestClientID()"}));
    manager().destroyClientEntity(id);
    EXPECT_EQ(manager().getEntity(id), nullptr);
}

TEST_F(GameEntityManagerTest, SharedServerTypesMakeTheirClassesAndTheTableNamesEveryType)
{
    // A separate factory, so these registrations cannot collide with ids registered elsewhere. A
    // duplicate would leave a recorded check.
    GameEntityFactory factory;
    manager().registerEntityClasses(factory);
    EXPECT_TRUE(mChecks.Checks().empty());
    EXPECT_NE(dynamic_cast<GameAccount*>(factory.create(typeId("Account")).get()), nullptr);
    EXPECT_NE(dynamic_cast<GameMob*>(factory.create(typeId("ARVPet")).get()), nullptr);
    EXPECT_NE(dynamic_cast<GameMob*>(factory.create(typeId("ARVMob")).get()), nullptr);
    EXPECT_NE(dynamic_cast<GamePlayer*>(factory.create(typeId("ARVGmPlayer")).get()), nullptr);
    const auto being = factory.create(typeId("ARVBeing"));
    EXPECT_NE(dynamic_cast<GameBeing*>(being.get()), nullptr);
    // The cast to GameBeing would also accept a class derived from it, so this line rules out the
    // player class.
    EXPECT_EQ(dynamic_cast<GamePlayer*>(being.get()), nullptr);
    EXPECT_EQ(typeId("NoSuchType"), INVALID_ENTITY_TYPE_ID);
}

TEST_F(GameEntityManagerTest, DefinitionsThatCannotBeReadSayWhatFailed)
{
    // Static so that the lambda can reach it without a capture, and cleared because it would
    // otherwise keep its content when the test is repeated in one process.
    static std::vector<std::string> boxes;
    boxes.clear();
    const FMessageBoxObserver previous = GMessageBoxObserver;
    GMessageBoxObserver = [](const std::string& aText) { boxes.push_back(aText); };
    // The directory exists but holds no files, so the failure comes from the missing entities.xml
    // and not from a bad path.
    const std::filesystem::path empty = ArvTest::TempPath("arv-entitymgr-no-defs");
    std::filesystem::create_directories(empty);
    const bool loaded = BWClassMap::InitEntityClassTable(BWResource(empty));
    // Put back before the expectations, so that later message boxes do not end up in this list.
    GMessageBoxObserver = previous;
    EXPECT_FALSE(loaded);
    EXPECT_EQ(boxes, (std::vector<std::string>{"BWClassMap::InitEntityClassTable:  unable to load entities.xml!"}));
    EXPECT_EQ(mChecks.Checks(), (std::vector<std::string>{"FALSE"}));
    std::filesystem::remove_all(empty);
}

TEST_F(GameEntityManagerTest, TheCollectorHookKeepsEntityPawnsAlive)
{
    static std::vector<const UObject*> purged;
    purged.clear();
    // The whole hook structure is saved because one member is replaced next. It is restored as
    // soon as the collection is over.
    const FObjectLifetimeHooks previous = GObjectLifetimeHooks;
    GObjectLifetimeHooks.Purged = [](UObject* aObject) { purged.push_back(aObject); };

    GameEntityBase* mob = enterAndCreate(2001, "ARVMob");
    // Outside any level: only the entity, through the hook, holds it.
    auto* kept = ConstructObject<EntityTest::ATestPawn>();
    // The control case: this pawn is held by nothing, and its purge proves that the collection
    // really ran and could have taken the other one.
    const auto* dropped = ConstructObject<EntityTest::ATestPawn>();
    mob->setPawn(kept);
    ASSERT_NE(manager().getGCHook(), nullptr);
    // The hook itself has to be rooted. If it were collected, the references it reports for the
    // entity pawns would go with it.
    EXPECT_TRUE(manager().getGCHook()->HasAnyFlags(RF_RootSet));
    UObject::CollectGarbage();
    GObjectLifetimeHooks = previous;

    EXPECT_EQ(std::count(purged.begin(), purged.end(), kept), 0);
    // The purged pawn is compared by address here and must not be dereferenced after the
    // collection.
    EXPECT_EQ(std::count(purged.begin(), purged.end(), dropped), 1);
    EXPECT_EQ(mob->getPawn(), kept);
}

TEST_F(GameEntityManagerTest, ShutdownTellsTheServerAndDestroysEveryEntity)
{
    std::vector<bool> disconnects;
    connect().mDisconnectLog = &disconnects;
    // One entity of each origin: base player, server entity and client-only entity. Each must
    // announce its destruction, hence the three subjects below.
    createBasePlayer(1000);
    enterAndCreate(2001, "ARVMob");
    manager().createClientEntity(typeId("ARVSpawnableEntity"), FVector(), FRotator(), 1);
    const EventRecorder<Event_Entity_Destroyed, std::int32_t> destroyed([](const Event_Entity_Destroyed&) { return 0; });
    // Fetched beforehand, because Instance() is null after shutdown and the root flag of the hook
    // is still to be checked.
    UGameEntityManagerGCHook* hook = manager().getGCHook();

    GameEntityManager::shutdown();
    EXPECT_EQ(GameEntityManager::Instance(), nullptr);
    EXPECT_EQ(disconnects, (std::vector<bool>{true})) << "telling the server";
    EXPECT_FALSE(hook->HasAnyFlags(RF_RootSet));
    EXPECT_EQ(destroyed.mSubjects.size(), 3u) << "player, server and client-only entities";
    // Shutdown also has to undo the service replacement, or Get() would go on returning the
    // services of the destroyed manager.
    EXPECT_EQ(&GameEntityServices::Get(), &mServices) << "the previous services are back";
    EXPECT_TRUE(mChecks.Checks().empty());
}
