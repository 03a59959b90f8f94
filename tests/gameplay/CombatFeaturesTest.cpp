// The combat features on a clock the test moves: ability records and sets,
// the cooldown graph, effect sets, the combat result queue and the trainer.
#include "tests/gameplay/CombatTestSupport.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "platform/engine/Core.h"
#include "events/EffectEvents.h"
#include "events/EntityEvents.h"
#include "events/SystemEvents.h"
#include "gameplay/AbilitySet.h"
#include "gameplay/ActionBarHost.h"
#include "events/CacheEvents.h"
#include "events/UIUnitEvents.h"
#include "cooked/DBInvItem.h"
#include "input/ActionSet.h"
#include "gameplay/CombatFeatures.h"
#include "gameplay/CombatQueue.h"
#include "gameplay/CooldownManager.h"
#include "gameplay/EffectSet.h"
#include "gameplay/Inventory.h"
#include "gameplay/Trainer.h"
#include "input/SystemOptionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace CombatTest;
using Lines = std::vector<std::string>;

namespace
{
    // Tests append further attributes after this string, and some repeat a name from it. Their
    // expectations rely on the later value winning: Flags="4" replaces the 3 here, and
    // Target_Collection_Method="2" replaces the 0. The fractions in the two seconds values let a
    // test tell truncation from rounding.
    const std::string Required = "AbilityTypeId=\"2\" TargetTypeId=\"1\" WarmupSeconds=\"0.5\" "
                                 "CooldownSeconds=\"2.9\" TrainingCost=\"3\" Target_Collection_Method=\"0\" "
                                 "Velocity=\"1.5\" Flags=\"3\" MinRange=\"0\" MaxRange=\"10\"";
    // Appended after Required, this turns an ability into one that waits for a ground point
    // instead of being sent at once.
    const std::string Ground = "TargetTypeId=\"3\" Target_Collection_Method=\"2\" TCM_Param1=\"Long\"";

    // Runs one frame. Expiry follows the test clocks and not the 0.016 passed here, so a test
    // moves mClock.mNow or gQueueNow first and then calls this.
    void FrameStart()
    {
        const Event_Sys_FrameStart frame{0.016f};
        // Immediate emission runs the handlers before it returns, which is why the event can live
        // on the stack and why the results of a frame can be checked right after the call.
        ARVEventManager::GetInstance().EmitImmediate(&frame);
    }

    // A combat result of aAbility from aSource at aTarget, queued.
    void EmitResult(std::int32_t aAbility, bool aStats, std::int32_t aSource = 1, std::int32_t aTarget = 2)
    {
        // Allocated with new because Emit queues it and the event has to outlive this function.
        // Nothing here deletes it after it is handed over.
        auto* event = new Event_NetIn_onEffectResults;
        event->setProperty("SourceID", aSource);
        event->setProperty("TargetID", aTarget);
        event->setProperty("AbilityID", aAbility);
        event->setProperty("EffectID", std::int32_t(0));
        event->setProperty("ResultCode", std::uint8_t(0));
        DRX::TypedPropertyList stats;
        // Without stats the list is still set, but empty, and the recorder writes "no stats". With
        // them it holds one entry, written as "stat1=-12".
        if (aStats)
        {
            DRX::TypedPropertyTree stat;
            stat.setProperty("StatID", char(1));
            stat.setProperty("Delta", std::int32_t(-12));
            stat.setProperty("DamageCode", char(0));
            stat.setProperty("StatResultCode", char(0));
            stats.addProperty(stat);
        }
        event->setProperty("ClientEffectResultList", stats);
        ARVEventManager::GetInstance().Emit(event);
    }

    // The combat queue's clock in the tests, seconds.
    double gQueueNow = 0.0;
    // A plain function, so that its address can be given to a CombatQueue as its clock. gQueueNow
    // keeps its value between tests, so a test that uses it sets a starting time first.
    double QueueNow() { return gQueueNow; }

    // The option "playerOnlySCT", declared from the sample options when the
    // manager has none yet.
    DRX::RefCountedObj<SystemOptionBool> PlayerOnlyOption()
    {
        // The manager is a singleton, so an option declared by one test is still there for the
        // next, with the value it was left at. Looking it up first keeps the sample options from
        // being loaded again. The result is null if the sample options do not declare it, so
        // callers check it.
        SystemOptionManager& options = SystemOptionManager::GetInstance();
        if (options.findOptionAs<SystemOptionBool>(L"internal", L"playerOnlySCT").get() == nullptr)
        {
            options.registerDefaultCreators();
            options.loadOptionGroups(std::string(ARV_CONTENT_DIR) + "/XML/SystemOptions.xml");
        }
        return options.findOptionAs<SystemOptionBool>(L"internal", L"playerOnlySCT");
    }

    class CombatFeatures : public CombatFixture
    {
    protected:
        // take() returns the lines heard since the last take() and clears them. It also lets the
        // queued events run, including those that their handlers queue in turn, so the tests call
        // it both to check and to let queued work happen.
        Recorder mRecorder;
    };

    // What a cooldown callback heard: "kind:id remaining/total", rounded.
    struct Heard
    {
        // Static, because the manager hands back the owner as a void pointer. The callback is not
        // told its kind, so the kind is passed in by the lambda that was registered for it.
        // Rounding to whole seconds keeps float noise out of the compared text: 29.99 of 30 reads
        // "30/30".
        static void note(void* aOwner, std::int32_t aKind, std::int32_t aId, const CooldownTimes& aTimes)
        {
            static_cast<Heard*>(aOwner)->mLines.push_back(
                std::to_string(aKind) + ":" + std::to_string(aId) + " " +
                std::to_string(static_cast<int>(std::lround(aTimes.mRemaining))) + "/" +
                std::to_string(static_cast<int>(std::lround(aTimes.mTotal))));
        }
        // Listens to action bar slots (0), abilities (2), item types (4) and monikers (8).
        // Listening to 8 as well is what lets a test show that a moniker's timer is not reported
        // for the moniker itself. The lambdas capture nothing: the owner pointer carries this
        // object, and each lambda spells out its own kind.
        void listen(CooldownManagerBase& aManager)
        {
            aManager.registerCallback(0, this, [](void* o, std::int32_t i, const CooldownTimes& t) { note(o, 0, i, t); });
            aManager.registerCallback(2, this, [](void* o, std::int32_t i, const CooldownTimes& t) { note(o, 2, i, t); });
            aManager.registerCallback(4, this, [](void* o, std::int32_t i, const CooldownTimes& t) { note(o, 4, i, t); });
            aManager.registerCallback(8, this, [](void* o, std::int32_t i, const CooldownTimes& t) { note(o, 8, i, t); });
        }
        // The exchange leaves the list empty, so each check sees just the calls made since the one
        // before.
        Lines take() { return std::exchange(mLines, {}); }
        Lines mLines;
    };
}

TEST_F(CombatFeatures, AnAbilityRecordKeepsWholeSecondsRangesAndItsMonikers)
{
    struct Case
    {
        const char* mParam;
        std::int32_t mRadius;
    };
    // The size name is matched with its case: "Medium" gives 1000, while "medium" is not
    // recognized and gives the default of 250, the same as a record with no parameter.
    for (const Case c : {Case{"TCM_Param1=\"Medium\"", 1000}, Case{"TCM_Param1=\"medium\"", 250},
                         Case{"TCM_Param1=\"Extreme\"", 2000}, Case{"", 250}})
    {
        SCOPED_TRACE(c.mParam);
        // The appended collection method 2 replaces the 0 of Required. Without it the record would
        // have no area, and asking for its radius would fail the check that the next test covers.
        const auto ability =
            MakeAbility(7, "Strike", Required + " Target_Collection_Method=\"2\" " + c.mParam, {5, 9});
        EXPECT_EQ(ability->getAERadius(), c.mRadius);
        EXPECT_EQ(ability->getWarmupSeconds(), 0) << "0.5 truncates to 0";
        // 2.9 is cut to 2, where rounding would have given 3.
        EXPECT_EQ(ability->getCooldownSeconds(), 2);
        EXPECT_EQ(ability->getMonikers(), (std::vector<std::int32_t>{5, 9}));
        EXPECT_TRUE(ability->isHostile());
        EXPECT_TRUE(ability->isWeaponAbility());
        EXPECT_TRUE(ability->isDeployAbility());
    }
    EXPECT_EQ(Ability().getAbilityType(), 5) << "an unloaded record is hostile";
}

TEST_F(CombatFeatures, TheAreaRadiusOfAnAbilityThatHasNoneFailsItsCheckAndGivesTheDefault)
{
    // A ground marker sized from a non-area ability read a radius the record never had.
    static std::string failed;
    // The handler takes no state pointer, so the lambda captures nothing and writes to a static
    // string. It returns normally, which lets getAERadius() go on after the failed check and give
    // its default.
    const FFailAssertHandler previous = std::exchange(GFailAssertHandler, [](const char* aExpression, const char*, int) {
        failed = aExpression;
    });
    // Required sets collection method 0, so the "Long" here must have no influence on the radius.
    const auto ability = MakeAbility(7, "Strike", Required + " TCM_Param1=\"Long\"");
    EXPECT_EQ(ability->getAERadius(), Ability::DefaultAERadius);
    // The handler is global to the process, so it is put back before the test ends. The check
    // above is an EXPECT and not an ASSERT, so a failure there cannot leave the test before this
    // line.
    GFailAssertHandler = previous;
    // Compares the source text of the checked expression, so rewording that expression in
    // getAERadius() means changing this string as well.
    EXPECT_EQ(failed, "getTargetCollectionMethod() == ARV::ETargetCollectionMethod::TCM_AERadius");
}

TEST_F(CombatFeatures, ASetTakesOnlyTheRecordsItAskedForAndSaysWhenNoneIsOpen)
{
    CooldownManager cooldowns(ARVEventManager::GetInstance(), mClock);
    // The true makes this set register its abilities with the cooldown manager; the other two sets
    // do not. In the recorder's lines the first number is the set's kind: 1 trainer, 2 player, 3
    // item, 4 shared.
    AbilitySet player(AbilitySetBase::KindPlayer, 0, true, &cooldowns);
    AbilitySet trainer(AbilitySetBase::KindTrainer, 0, false);
    AbilitySet idle(AbilitySetBase::KindShared, 0, false);
    // Ids of 0 and below are refused and the second 7 is a duplicate, so two requests stay open: 7
    // and 8.
    for (const std::int32_t id : {0, -4, 7, 8, 7})
        player.requestAbility(id);
    trainer.requestAbility(7);
    const auto strike = MakeAbility(7, "Strike", Required, {5});
    QueueReady(strike);
    QueueReady(strike); // announced twice: the set keeps it once
    QueueAbilityError(8);
    // Record 7 goes to both sets that asked for it. That closes the trainer's last request, hence
    // "set 1 0" at once, while the player's set still waits for 8 and reports itself complete when
    // the error for 8 arrives. The repeated announcement of 7 adds no line.
    EXPECT_EQ(mRecorder.take(), (Lines{"ability 2 7", "ability 1 7", "set 1 0", "set 2 0"}));
    EXPECT_EQ(player.getAbilityIds(), std::vector<std::int32_t>{7});
    EXPECT_EQ(player.findAbilityByName(L"Strike"), strike.get());
    // The lookup by name respects case.
    EXPECT_EQ(player.findAbilityByName(L"strike"), nullptr);
    EXPECT_EQ(idle.findAbility(7), nullptr);
    EXPECT_TRUE(cooldowns.isNotifying(2, 7)) << "the player's set registers the ability";
    // The moniker's node comes from the record: ability 7 was made with moniker 5, and registering
    // the ability links the two.
    EXPECT_TRUE(cooldowns.hasNode(8, 5));
    EXPECT_FALSE(cooldowns.hasNode(2, 8)) << "a failed record registers nothing";

    player.requestAbility(7);
    EXPECT_EQ(mRecorder.take(), Lines{}) << "a held id is not asked for again";
}

TEST_F(CombatFeatures, TheSharedSetLoadsTheRecordsOtherEntitiesUse)
{
    // The leading :: is needed, because inside a test the plain name means the fixture class.
    const std::unique_ptr<AbilitySetBase> made = ::CombatFeatures::makeSharedAbilitySet();
    // The factory returns the base type, and the lookups used below belong to AbilitySet. The
    // unique_ptr keeps the ownership; this pointer just looks at the same object.
    auto* shared = dynamic_cast<AbilitySet*>(made.get());
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->registersCooldowns());
    shared->requestAbility(7);
    QueueReady(MakeAbility(7, "Drone Strike", Required));
    // One request was open, so the arrival of its record also completes the set.
    EXPECT_EQ(mRecorder.take(), (Lines{"ability 4 7", "set 4 0"}));
    ASSERT_NE(shared->findAbility(7), nullptr);
    EXPECT_EQ(shared->findAbility(7)->getName(), L"Drone Strike");
}

TEST_F(CombatFeatures, UsingAnAbilitySendsItOrWaitsForTheGroundPoint)
{
    AbilitySet set(AbilitySetBase::KindPlayer, 0, false);
    for (const std::int32_t id : {7, 20, 21})
        set.requestAbility(id);
    QueueReady(MakeAbility(7, "Strike", Required));
    QueueReady(MakeAbility(20, "Mortar", Required + " " + Ground));
    QueueReady(MakeAbility(21, "Barrage", Required + " " + Ground));
    // Discards the lines about the three arriving records, and by running the queue makes the
    // records known to the set before they are used.
    mRecorder.take();

    // Ability 7 needs no ground point and is sent straight away with its target. The unknown name
    // on the next line sends nothing and leaves the set as it was.
    set.useAbilityById(7, 44);
    set.useAbilityByName(L"Unknown", 44);
    EXPECT_EQ(mRecorder.take(), Lines{"use 7 on 44"});

    // Both of these wait for a point, and the set has room for one waiting ability, so 21 pushes
    // out 20 and nothing is sent for 20 later.
    set.useAbilityById(20, 44);
    set.useAbilityByName(L"Barrage", 44);
    EXPECT_EQ(set.getGroundTargetAbility(), 21) << "the second replaces the one that waited";
    // The point goes out with its second and third components first and its first one last, each
    // divided by 100: 300, 100, 200 becomes 1, 2, 3.
    auto* end = new Event_Player_GroundTargetingEnd{false, {300.0f, 100.0f, 200.0f}};
    ARVEventManager::GetInstance().Emit(end);
    EXPECT_EQ(mRecorder.take(), Lines{"ground 21 at 1,2,3"}) << "one request, in server axes";
    EXPECT_EQ(set.getGroundTargetAbility(), 0);

    // The waiting ability was cleared when it was sent, so a second end of targeting has nothing
    // to send.
    ARVEventManager::GetInstance().Emit(new Event_Player_GroundTargetingEnd{false, {}});
    EXPECT_EQ(mRecorder.take(), Lines{}) << "no ability waits";
    set.useAbilityById(20, 0);
    // The true marks the targeting as cancelled. The waiting ability is still cleared, so a later
    // point cannot send it.
    ARVEventManager::GetInstance().Emit(new Event_Player_GroundTargetingEnd{true, {}});
    EXPECT_EQ(mRecorder.take(), Lines{}) << "cancelled";
    EXPECT_EQ(set.getGroundTargetAbility(), 0);
}

TEST_F(CombatFeatures, AMonikerTimerShowsOnTheAbilityAndItsSlotButNotOnItself)
{
    CooldownManager cooldowns(ARVEventManager::GetInstance(), mClock);
    Heard heard;
    heard.listen(cooldowns);
    // The arguments are the entity, the kind, the id and the completion time on the test's clock.
    // That clock starts at 100, so a completion at 130 means 30 seconds.
    DeliverTimer(0, 2, 17, 130.0f);
    EXPECT_EQ(heard.take(), Lines{}) << "no node for ability 17";

    // Mind the argument order: addNode takes the id and then the kind, while linkNodes, hasNode
    // and getCooldown take the kind first. This is slot 3 of kind 0.
    cooldowns.addNode(3, 0, true);
    // The link runs from the slot to what it shows. Its far end, ability 7, has no node yet, so
    // the link creates one.
    cooldowns.linkNodes(0, 3, 2, 7);
    EXPECT_TRUE(cooldowns.hasNode(2, 7));
    EXPECT_FALSE(cooldowns.isNotifying(2, 7)) << "made by the link, notify off";
    // Adding a node that already exists turns its notification on and keeps its links. The slot's
    // link to ability 7 has to survive this for the slot to hear the moniker's timer below.
    cooldowns.addNode(7, 2, true);
    cooldowns.linkNodes(2, 7, 8, 5);
    cooldowns.linkNodes(2, 99, 8, 5);
    EXPECT_FALSE(cooldowns.hasNode(2, 99)) << "a link from a missing node does nothing";

    DeliverTimer(0, 8, 5, 130.0f);
    // The timer is walked against the links, from moniker 5 to ability 7 to slot 3. There is no
    // "8:5" line although that kind is listened to, because the moniker's node was made by a link
    // and has notification off.
    EXPECT_EQ(heard.take(), (Lines{"0:3 30/30", "2:7 30/30"})) << "the link kept its node and the walk";

    // A node shows the longest timer that reaches it. The ability's own timer, ending at 120, is
    // hidden behind the moniker's 130 and changes nothing yet. Once the moniker is cut to 110, the
    // 120 is the longest, which leaves 20 seconds.
    DeliverTimer(0, 2, 7, 120.0f);
    DeliverTimer(0, 8, 5, 110.0f);
    EXPECT_EQ(heard.take(), Lines{}) << "shortening is silent";
    EXPECT_EQ(std::lround(cooldowns.getCooldown(0, 3).mRemaining), 20);

    mClock.mNow = 111.0f;
    FrameStart();
    // At 111 the moniker's timer (110) is over and the ability's own (120) has 9 of its 20 seconds
    // left. Its end is announced with the new, shorter time, not as ready.
    EXPECT_EQ(heard.take(), (Lines{"0:3 9/20", "2:7 9/20"})) << "the moniker ends; the ability's own timer still runs";
    mClock.mNow = 121.0f;
    FrameStart();
    // An ended timer is dropped, so the total falls to 0 together with the remaining time.
    EXPECT_EQ(heard.take(), (Lines{"0:3 0/0", "2:7 0/0"}));
}

TEST_F(CombatFeatures, AnItemWithAUseAbilityGetsItsOwnSetAndItsTypeShowsTheAbilitysCooldown)
{
    // An item's set did not register its ability: a cooldown group the ability shares never reached the item.
    CookedTest::InsertCategory<DBInvItem>();
    DRX::RefCountedObj<DBInvItem> stim(new DBInvItem);
    stim->mId = 900;
    // Each pair is an event and the ability it triggers; event 5 is the use event.
    stim->mItemEvents = {{5, 7}, {3, 8}, {5, 0}}; // one use ability; another event and an empty use
    // The type record has to be in the category before the item update arrives, as the item finds
    // its use abilities through it.
    LibCategoryRegistry::findCategoryOf<DBInvItem>()->InsertElement(900, stim);
    cache(MakeAbility(7, "Stim Surge", Required, {5}));
    CooldownManager cooldowns(ARVEventManager::GetInstance(), mClock);
    Heard heard;
    heard.listen(cooldowns);
    Inventory inventory(ARVEventManager::GetInstance());
    inventory.setPeers(nullptr, nullptr, &cooldowns);

    DRX::TypedPropertyList updates;
    // Two items of one type, 900, in different slots, to separate what belongs to an item (its
    // ability set) from what belongs to its type (the cooldown).
    for (const auto& [id, slot] : {std::pair{51, 1}, std::pair{52, 2}})
    {
        DRX::TypedPropertyTree item;
        item.setProperty("id", std::int32_t{id});
        item.setProperty("dbid", std::int32_t{900});
        item.setProperty("containerID", std::int32_t{1});
        item.setProperty("slotID", std::int32_t{slot});
        updates.addProperty(item);
    }
    auto* update = new Event_NetIn_onUpdateItem;
    update->setProperty("ItemUpdates", updates);
    ARVEventManager::GetInstance().Emit(update);
    EXPECT_EQ(mRecorder.take(), (Lines{"ability 3 7", "set 3 51", "ability 3 7", "set 3 52"}))
        << "one set per item, owned by the item's id";
    for (const std::int32_t id : {51, 52})
    {
        SCOPED_TRACE(id);
        const AbilitySet* abilities = inventory.findItem(id)->getAbilities();
        ASSERT_NE(abilities, nullptr);
        EXPECT_EQ(abilities->getSetKind(), AbilitySetBase::KindItem);
        EXPECT_EQ(abilities->getOwnerId(), id);
        EXPECT_EQ(abilities->getAbilityIds(), std::vector<std::int32_t>{7});
    }
    EXPECT_TRUE(cooldowns.isNotifying(4, 900));
    EXPECT_TRUE(cooldowns.isNotifying(2, 7)) << "the item's set registers its ability";
    EXPECT_FALSE(cooldowns.hasNode(2, 8)) << "only use events give abilities";

    // The item on slot 3 of the action bar; the ability's group starts.
    cooldowns.addNode(3, 0, true);
    // Completes the chain from slot 3 to item type 900 to ability 7 to moniker 5. The last two
    // links were made when the inventory took the items.
    cooldowns.linkNodes(0, 3, 4, 900);
    DeliverTimer(0, 8, 5, 130.0f);
    // Each node is reported after the nodes that depend on it, so the slot comes first and the
    // ability, nearest to the moniker, last. The type is reported once although two items use it.
    EXPECT_EQ(heard.take(), (Lines{"0:3 30/30", "4:900 30/30", "2:7 30/30"}));
    EXPECT_EQ(std::lround(inventory.findItem(52)->getCooldown(&cooldowns).mRemaining), 30) << "items of a type share it";

    // The item type's own, longer timer; then both end.
    DeliverTimer(0, 4, 900, 140.0f);
    // This walk starts at the item type and goes up to the slot. Ability 7 lies below the type and
    // is not told, so its own cooldown stays at the group's 30 seconds.
    EXPECT_EQ(heard.take(), (Lines{"0:3 40/40", "4:900 40/40"}));
    mClock.mNow = 141.0f;
    FrameStart();
    // Both timers are over at 141, and the one that ended first, at 130, is handled first. During
    // its walk the item type still holds its 40 second timer, so slot and type read 0/40 while the
    // ability already reads 0/0. Ending the item's timer then brings both to 0/0.
    EXPECT_EQ(heard.take(), (Lines{"0:3 0/40", "4:900 0/40", "2:7 0/0", "0:3 0/0", "4:900 0/0"}))
        << "the group's end is walked while the item's ended timer is still held";
}

TEST_F(CombatFeatures, AnAbilityReadsItsCooldownFromItsNodeAndLooksUpTheHeldItemForItsRange)
{
    CooldownManager cooldowns(ARVEventManager::GetInstance(), mClock);
    const auto strike = MakeAbility(7, "Strike", Required, {5});
    // Without a node, without a manager and without a local player the answer is the same: zero
    // times, not a failure.
    EXPECT_EQ(strike->getCooldown(&cooldowns).mTotal, 0.0f) << "no node yet";
    EXPECT_EQ(strike->getCooldown(nullptr).mTotal, 0.0f);
    EXPECT_EQ(strike->getCooldown().mTotal, 0.0f) << "no local player";
    cooldowns.addNode(7, CooldownManagerBase::KindAbility, true);
    cooldowns.linkNodes(CooldownManagerBase::KindAbility, 7, CooldownManagerBase::KindMoniker, 5);
    DeliverTimer(0, 8, 5, 130.0f);
    // Moniker 6 has no link to this ability. Its 50 seconds would show below if the timers of
    // unrelated groups were mixed in.
    DeliverTimer(0, 8, 6, 150.0f);
    const CooldownTimes shown = strike->getCooldown(&cooldowns);
    EXPECT_EQ(std::lround(shown.mRemaining), 30) << "its group's timer, not another group's";
    EXPECT_EQ(std::lround(shown.mTotal), 30);

    // The hands (container 3) hold items in slots 1 and 2; slot 2 is active.
    Inventory inventory(ARVEventManager::GetInstance());
    inventory.setPeers(nullptr, nullptr, &cooldowns);
    // Builds a property tree from name and value pairs; used for both the container and its items.
    const auto tree = [](std::initializer_list<std::pair<const char*, std::int32_t>> aValues) {
        DRX::TypedPropertyTree result;
        for (const auto& [name, value] : aValues)
            result.setProperty(name, value);
        return result;
    };
    // The appended flags and ranges replace those of Required, so this ability has flag 4 and a
    // range of 2 to 40.
    const auto aimed = MakeAbility(8, "Aimed Shot", Required + " Flags=\"4\" MinRange=\"2\" MaxRange=\"40\"");
    EXPECT_EQ(aimed->findRangeItem(&inventory), nullptr) << "no container 3 yet";
    Event_NetIn_onContainerInfo info;
    DRX::TypedPropertyList bags;
    bags.addProperty(tree({{"BagId", 3}, {"NumberOfSlots", 2}}));
    info.setProperty("BagInfo", bags);
    // Emitted immediately from the stack, so the inventory has handled it when the call returns
    // and no take() is needed before the next check.
    info.emitImmediate(ARVEventManager::GetInstance());
    EXPECT_EQ(aimed->findRangeItem(&inventory), nullptr) << "the active slot is empty";
    Event_NetIn_onUpdateItem update;
    DRX::TypedPropertyList items;
    // Slot 1 is filled too, so that the check below can tell the active slot's item from the first
    // item in the container.
    items.addProperty(tree({{"id", 61}, {"dbid", 900}, {"containerID", 3}, {"slotID", 1}}));
    items.addProperty(tree({{"id", 62}, {"dbid", 901}, {"containerID", 3}, {"slotID", 2}}));
    update.setProperty("ItemUpdates", items);
    update.emitImmediate(ARVEventManager::GetInstance());
    Event_NetIn_onActiveSlotUpdate active;
    active.setProperty("BagId", std::int32_t{3});
    // The active slot arrives separately from the items. Until this update and an item in that
    // slot are both there, there is no item to ask.
    active.setProperty("SlotId", std::int32_t{2});
    active.emitImmediate(ARVEventManager::GetInstance());

    const InventoryBase::Item* held = aimed->findRangeItem(&inventory);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->mItemId, 62) << "the active slot's item";
    EXPECT_EQ(strike->findRangeItem(&inventory), nullptr) << "only flag 4 asks the hands";
    EXPECT_EQ(aimed->findRangeItem(), nullptr) << "no local player";
    EXPECT_EQ(aimed->getMinRange(), 2) << "the record's ranges stand";
    EXPECT_EQ(aimed->getMaxRange(), 40);
}

TEST_F(CombatFeatures, TheTimerOfSlotZeroEndsLikeAnyOther)
{
    // Slot 0's timer key is 0, which the expiry loop took for "nothing due".
    CooldownManager cooldowns(ARVEventManager::GetInstance(), mClock);
    Heard heard;
    heard.listen(cooldowns);
    cooldowns.addNode(0, 0, true);
    DeliverTimer(0, 0, 0, 105.0f);
    // The clock stands at 100, so a completion at 105 gives 5 seconds.
    EXPECT_EQ(heard.take(), Lines{"0:0 5/5"});
    mClock.mNow = 106.0f;
    FrameStart();
    EXPECT_EQ(heard.take(), Lines{"0:0 0/0"});
}

TEST_F(CombatFeatures, TheCombatQueueReleasesInArrivalOrderOnceEachRecordIsCached)
{
    CombatQueue queue(ARVEventManager::GetInstance());
    const auto result = [](std::int32_t aAbility, bool aStats) { EmitResult(aAbility, aStats); };
    // Ability 8 is cached from the start and 7 is not, so the result that is ready stands behind
    // one that is not.
    cache(MakeAbility(8, "Second", Required));
    result(7, true);
    result(8, false);
    result(9, true);
    result(10, true);
    EXPECT_EQ(mRecorder.take(), Lines{}) << "the first waits, and the others behind it";
    EXPECT_EQ(queue.getPendingCount(), 4u);

    cache(MakeAbility(7, "First", Required));
    // Makes the queue look at its head again without waiting for an event or a frame.
    queue.flush();
    // The release runs from the head up to the first result whose record is missing: 7 and 8 go
    // out, while 9 stops the rest and 10 stays behind it.
    EXPECT_EQ(mRecorder.take(), (Lines{"combat 1>2 ability 7 stat1=-12", "combat 1>2 ability 8 no stats"}));

    cache(MakeAbility(10, "Fourth", Required));
    // The error removes the result of 9, which will not get its record. The head is then 10,
    // already cached, so it follows without a further flush.
    QueueAbilityError(9);
    EXPECT_EQ(mRecorder.take(), Lines{"combat 1>2 ability 10 stat1=-12"}) << "the failed one goes from the middle";
    EXPECT_EQ(queue.getPendingCount(), 0u);
    EXPECT_FALSE(queue.isReleasing());

    // Released at once, the result is on its way until the interface hears it.
    result(8, false);
    // Runs a single round of events, where take() would run them all. It stops the test between
    // two steps: the queue has let go of the result, but the event it released has not been
    // delivered yet.
    ARVEventManager::GetInstance().BroadCastEvents(); // the server's result reaches the queue
    EXPECT_EQ(queue.getPendingCount(), 0u);
    EXPECT_TRUE(queue.isReleasing());
    EXPECT_EQ(mRecorder.take(), Lines{"combat 1>2 ability 8 no stats"});
    EXPECT_FALSE(queue.isReleasing());
}

TEST_F(CombatFeatures, WithThePlayerOnlyOptionResultsBetweenOthersAreDroppedBeforeTheirRecordIsAsked)
{
    const auto playerOnly = PlayerOnlyOption();
    ASSERT_NE(playerOnly.get(), nullptr);
    // Proposing is enough here, because this option takes its value without a separate apply().
    playerOnly->propose(true);
    // The function tells the queue whether the player takes part in a result. The player is 1001
    // here, so the result from 2 to 3 is dropped and the one from 2 to 1001 is kept.
    CombatQueue queue(ARVEventManager::GetInstance(),
                      [](std::int32_t aSource, std::int32_t aTarget) { return aSource == 1001 || aTarget == 1001; });
    cache(MakeAbility(7, "Strike", Required));
    for (const auto& [source, target] : {std::pair{2, 3}, std::pair{2, 1001}})
        EmitResult(7, false, source, target);
    EXPECT_EQ(mRecorder.take(), Lines{"combat 2>1001 ability 7 no stats"});
    // The option lives in the singleton manager and would filter the results of later tests if it
    // stayed on.
    playerOnly->propose(false);
}

// The filter read the proposed value: a change the options window had not accepted yet (and could revert) filtered already.
TEST_F(CombatFeatures, ThePlayerOnlyFilterFollowsTheOptionsAcceptedValue)
{
    // An option that waits for its acceptance, as the options window's are.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "arv-combat-options.xml";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // out and closed before it is loaded below.
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<ARVSystemOptions:optionGroups xmlns:ARVSystemOptions=\"http://schemas.drx.invalid/arv/options\">\n"
                           "  <optionGroup name=\"internal\" text=\"Internal\" tooltip=\"\" internal=\"false\">\n"
                           "    <option name=\"playerOnlySCT\" text=\"Own combat text only\" tooltip=\"\" optType=\"bool\" "
                           "serverSynch=\"false\" version=\"0\" defaultBool=\"false\" waitsForApply=\"true\"/>\n"
                           "  </optionGroup>\n"
                           "</ARVSystemOptions:optionGroups>\n";
    SystemOptionManager& options = SystemOptionManager::GetInstance();
    // Loads the file just when no earlier test in this process has declared the option. An option
    // that exists already keeps its own settings, which is why waitsForApply() is checked below
    // and the test may be skipped.
    if (options.findOptionAs<SystemOptionBool>(L"internal", L"playerOnlySCT").get() == nullptr)
    {
        options.registerDefaultCreators();
        options.loadOptionGroups(file.string());
    }
    std::filesystem::remove(file);
    const auto playerOnly = options.findOptionAs<SystemOptionBool>(L"internal", L"playerOnlySCT");
    ASSERT_NE(playerOnly.get(), nullptr);
    if (!playerOnly->waitsForApply())
        GTEST_SKIP() << "the option was declared before, without waiting for its acceptance";
    // No result in this test has source 1001, so each one is dropped as soon as the filter is on.
    CombatQueue queue(ARVEventManager::GetInstance(), [](std::int32_t aSource, std::int32_t) { return aSource == 1001; });
    cache(MakeAbility(7, "Strike", Required));
    playerOnly->propose(true);
    EmitResult(7, false, 2, 3);
    EXPECT_EQ(mRecorder.take(), Lines{"combat 2>3 ability 7 no stats"}) << "proposed, not accepted";
    playerOnly->apply();
    EmitResult(7, false, 2, 3);
    EXPECT_EQ(mRecorder.take(), Lines{}) << "accepted";
    // Both calls are needed to restore the value: proposing alone would leave the accepted true in
    // force for later tests.
    playerOnly->propose(false);
    playerOnly->apply();
}

// One record that never arrived held every later combat result back for ever, and the waiting results had no bound.
TEST_F(CombatFeatures, AResultWhoseRecordNeverComesIsDroppedAfterItsTimeAndTheQueueIsBounded)
{
    // Set before the queue is built and before anything is queued, so that the waiting times start
    // from a known value.
    gQueueNow = 100.0;
    CombatQueue queue(ARVEventManager::GetInstance(), nullptr, &QueueNow);
    cache(MakeAbility(8, "Second", Required));
    EmitResult(77, false); // its record never comes
    EmitResult(8, false);
    FrameStart();
    EXPECT_EQ(mRecorder.take(), Lines{});
    // The two steps land half a second before and half a second after the limit. They are written
    // relative to HeadSeconds, so the test still holds when that limit changes.
    gQueueNow += CombatQueue::HeadSeconds - 0.5;
    FrameStart();
    EXPECT_EQ(mRecorder.take(), Lines{}) << "still within its time";
    gQueueNow += 1.0;
    FrameStart();
    // Dropping the head frees the result behind it in the same frame, as ability 8 is already
    // cached.
    EXPECT_EQ(mRecorder.take(), Lines{"combat 1>2 ability 8 no stats"});
    EXPECT_EQ(queue.getPendingCount(), 0u);

    // Record 78 is not cached, so none of these results can leave by being released, and the 20
    // beyond the limit have to be given up.
    for (std::size_t i = 0; i < CombatQueue::MaxPending + 20; ++i)
        EmitResult(78, false);
    // The results are only queued events until now; running them is what fills the combat queue.
    mRecorder.take();
    EXPECT_EQ(queue.getPendingCount(), CombatQueue::MaxPending);
}

TEST_F(CombatFeatures, AnEffectWaitsForItsRecordAndEndsWithItsTimer)
{
    EffectSet effects(31, mClock);
    // For effects the arguments go on with the instance id and the duration. This completion, 90,
    // lies before the clock's 100, so no effect is made.
    DeliverTimer(31, 5, 900, 90.0f, 1, 10.0f);
    EXPECT_EQ(effects.getEffectCount(), 0u) << "already over";
    DeliverTimer(32, 5, 900, 130.0f, 1, 30.0f);
    EXPECT_EQ(effects.getEffectCount(), 0u) << "another entity's timer";

    // Two instances of the same effect, 900, told apart by their instance ids 1 and 2. Both wait
    // for the one record.
    DeliverTimer(31, 5, 900, 130.0f, 1, 30.0f);
    DeliverTimer(31, 5, 900, 140.0f, 2, 40.0f);
    ASSERT_EQ(effects.getEffectCount(), 2u);
    EXPECT_EQ(effects.getTimeRemaining(0), 0.0f) << "no timer before the record";
    EXPECT_EQ(effects.getEffect(-1), nullptr);
    EXPECT_EQ(effects.getEffect(2), nullptr);
    // Until its record arrives an instance counts as hidden, so nothing without a name is shown.
    EXPECT_EQ(effects.getInstance(0)->getFlags(), DBEffect::FlagHidden);

    QueueReady(MakeEffect(900, "Burning", 1));
    EXPECT_EQ(mRecorder.take(), (Lines{"effects 31", "effects 31"})) << "one per instance attached";
    EXPECT_EQ(effects.getInstance(1)->getName(), L"Burning");
    EXPECT_NEAR(effects.getTimeRemaining(1), 40.0f, 0.01f);

    mClock.mNow = 131.0f;
    FrameStart();
    // Instance 1 ended at 130. Its removal is announced, and the frame also brings the tooltip
    // update that is due while another effect is still listed.
    EXPECT_EQ(mRecorder.take(), (Lines{"effects 31", "tooltips 31"}));
    ASSERT_EQ(effects.getEffectCount(), 1u);
    // Indexes are positions in the list and shift when an effect ends: index 0 is now instance 2.
    // The instance id is what stays the same.
    EXPECT_EQ(effects.getInstance(0)->getInstanceId(), 2);
}

TEST_F(CombatFeatures, ALateRecordKeepsTheCompletionOfTheLatestTimer)
{
    // The record's arrival put back the completion of the creating update.
    EffectSet effects(31, mClock);
    DeliverTimer(31, 5, 900, 110.0f, 1, 10.0f);
    // The same instance id again, so this moves the end of the existing effect from 110 to 150 and
    // adds no second one.
    DeliverTimer(31, 5, 900, 150.0f, 1, 50.0f);
    EXPECT_NEAR(effects.getTimeRemaining(0), 50.0f, 0.01f) << "re-timed before its record";
    QueueReady(MakeEffect(900, "Burning"));
    mRecorder.take();
    EXPECT_NEAR(effects.getTimeRemaining(0), 50.0f, 0.01f);
    // Past the first completion (110) and before the second (150). The effect would be gone here
    // if the arriving record had brought the first one back.
    mClock.mNow = 111.0f;
    FrameStart();
    EXPECT_EQ(effects.getEffectCount(), 1u);
}

TEST_F(CombatFeatures, AnEffectWhoseInstanceIdIsNotPositiveStillExpires)
{
    // The expiry loop stopped at a key of 0 or below, so such an effect stayed forever.
    EffectSet effects(31, mClock);
    // Ids 0 and -3 are ordinary instance ids as far as the set is concerned. Both effects are due
    // at 110.
    DeliverTimer(31, 5, 900, 110.0f, 0, 10.0f);
    DeliverTimer(31, 5, 900, 110.0f, -3, 10.0f);
    QueueReady(MakeEffect(900, "Burning"));
    mRecorder.take();
    mClock.mNow = 111.0f;
    FrameStart();
    EXPECT_EQ(effects.getEffectCount(), 0u);
}

// Every new instance id the server named became an effect of the being, and a record request, without bound.
TEST_F(CombatFeatures, ABeingsEffectsAreBoundedAndAKnownInstanceIsStillUpdated)
{
    EffectSet effects(31, mClock);
    for (std::int32_t instance = 1; instance <= 200; ++instance)
        DeliverTimer(31, 5, 900, 110.0f, instance, 10.0f);
    EXPECT_EQ(effects.getEffectCount(), 128u);
    // The wait for records is bounded together with the effects: a refused instance leaves no
    // entry behind.
    EXPECT_EQ(effects.getAwaitingCount(), 128u);
    // Instance 5 is among the 128 kept, so its timer is moved from 110 to 120 although the set is
    // full. At 111 the other 127 end and this one remains.
    DeliverTimer(31, 5, 900, 120.0f, 5, 10.0f);
    EXPECT_EQ(effects.getEffectCount(), 128u);
    QueueReady(MakeEffect(900, "Burning"));
    mRecorder.take();
    mClock.mNow = 111.0f;
    FrameStart();
    EXPECT_EQ(effects.getEffectCount(), 1u) << "the known instance took its new completion";
}

TEST_F(CombatFeatures, UserDataIsPairedAndItsRemovalHeardAtOnce)
{
    EffectSet effects(31, mClock);
    struct Listener
    {
        // Reads the value through the event's effect, which shows that the user data is already in
        // place when the event is heard.
        void applied(const Event_Effect_EffectWithUserDataApplied* aEvent, GameEntitySubject)
        {
            std::string value;
            mLines.push_back(aEvent->mEffect->getUserData("b", value) ? "applied b=" + value : "applied");
        }
        void removed(const Event_Effect_EffectWithUserDataRemoved* aEvent, GameEntitySubject)
        {
            // The removed effect can still be read while its event is being handled.
            mLines.push_back("removed " + std::to_string(aEvent->mEffect->getInstanceId()));
        }
        Lines mLines;
    } listener;
    auto& hub = ARVEventManager::GetInstance();
    hub.Connect(GameEntitySubject::FromEntityId(31), &listener, &Listener::applied);
    hub.Connect(GameEntitySubject::FromEntityId(31), &listener, &Listener::removed);

    // The server sends names and values as two separate lists that belong together by position.
    // Immediate emission means that the set has taken them when the call returns.
    auto userData = [](std::int32_t aInstance, std::initializer_list<const char*> aNames,
                       std::initializer_list<const char*> aValues) {
        Event_NetIn_EffectUserData event;
        // Addresses the event to entity 31, the one this effect set belongs to.
        event.mSubject = GameEntitySubject::FromEntityId(31);
        event.setProperty("InstanceId", aInstance);
        DRX::TypedPropertyList names;
        DRX::TypedPropertyList values;
        for (const char* name : aNames)
            names.addProperty(std::string(name));
        for (const char* value : aValues)
            values.addProperty(std::string(value));
        event.setProperty("UserDataNames", names);
        event.setProperty("UserDataValues", values);
        event.emitImmediate(ARVEventManager::GetInstance());
    };
    userData(1, {"a"}, {"x"});
    EXPECT_EQ(listener.mLines, Lines{}) << "no instance yet: dropped";
    DeliverTimer(31, 5, 900, 110.0f, 1, 10.0f);
    DeliverTimer(31, 5, 900, 110.0f, 2, 10.0f);
    // "c" has no value at its position and is left out; the pairs a=x and b=y are kept.
    userData(1, {"a", "b", "c"}, {"x", "y"});
    std::string value;
    EXPECT_TRUE(effects.findEffect(1)->getUserData("a", value));
    EXPECT_FALSE(effects.findEffect(1)->getUserData("c", value)) << "three names, two values: two entries";
    // User data that came before the record is held with the instance, and "applied" is announced
    // when the record arrives.
    QueueReady(MakeEffect(900, "Passage"));
    mRecorder.take();
    mClock.mNow = 111.0f;
    FrameStart();
    // Checked right after the frame without a take(), so the removal must have been emitted
    // immediately and not queued. Both instances ended at 110, but just the one with user data is
    // reported.
    EXPECT_EQ(listener.mLines, (Lines{"applied b=y", "removed 1"})) << "instance 2 had no user data";
    // The listener is a local object and the event manager outlives it, so it has to be
    // disconnected before it goes out of scope.
    hub.Disconnect(GameEntitySubject::FromEntityId(31), &listener, &Listener::applied);
    hub.Disconnect(GameEntitySubject::FromEntityId(31), &listener, &Listener::removed);
}

TEST_F(CombatFeatures, TooltipsAreQueuedAtMostOnceASecondWhileEffectsAreListed)
{
    EffectSet effects(31, mClock);
    FrameStart();
    EXPECT_EQ(mRecorder.take(), Lines{}) << "never while empty";
    DeliverTimer(31, 5, 900, 200.0f, 1, 100.0f);
    // 100.5 brings the first update. 101.0 and 101.2 are less than a second after it, 102.0 is 1.5
    // seconds after it and brings the second, and 102.3 is again too soon.
    for (const float now : {100.5f, 101.0f, 101.2f, 102.0f, 102.3f})
    {
        mClock.mNow = now;
        FrameStart();
    }
    EXPECT_EQ(mRecorder.take(), (Lines{"tooltips 31", "tooltips 31"})) << "at 100.5 and at 102.0";
}

TEST_F(CombatFeatures, TheTrainerOffersItsTreesAndTrainsWhatIsTrainable)
{
    Trainer trainer(ARVEventManager::GetInstance());
    // Each pair is an ability id and its trainable byte, as the server sends them when a trainer
    // opens.
    auto open = [](std::initializer_list<std::pair<std::int32_t, std::uint8_t>> aFlags) {
        auto* event = new Event_NetIn_onTrainerOpen;
        DRX::TypedPropertyList abilities;
        for (const auto& [id, trainable] : aFlags)
        {
            DRX::TypedPropertyTree entry;
            entry.setProperty("abilityID", id);
            entry.setProperty("trainable", trainable);
            abilities.addProperty(entry);
        }
        event->setProperty("Abilities", abilities);
        ARVEventManager::GetInstance().Emit(event);
    };
    // Each inner list is one tree, and their order is kept: getTrees()[1] is the second list given
    // here.
    auto trees = [](std::initializer_list<std::vector<std::int32_t>> aTrees) {
        auto* event = new Event_NetIn_AbilityTreeInfo;
        DRX::TypedPropertyList lists;
        for (const auto& tree : aTrees)
        {
            DRX::TypedPropertyList ids;
            for (const std::int32_t id : tree)
                ids.addProperty(id);
            lists.addProperty(ids);
        }
        event->setProperty("AbilityLists", lists);
        ARVEventManager::GetInstance().Emit(event);
    };

    open({{7, 1}});
    EXPECT_EQ(mRecorder.take(), Lines{"trainer open"}) << "before any tree: no flags, still opens";
    trees({});
    EXPECT_EQ(mRecorder.take(), Lines{}) << "no ids: no update";

    trees({{7, 8}, {8, 9}});
    mRecorder.take();
    ASSERT_EQ(trainer.getTrees().size(), 2u);
    EXPECT_EQ(trainer.getTrees()[1], (std::vector<std::int32_t>{8, 9}));
    // An offer needs more than a place in a tree; its record must have arrived as well.
    EXPECT_EQ(trainer.getOffer(7), nullptr) << "offered, but its record has not arrived";
    for (const std::int32_t id : {7, 8, 9})
        QueueReady(MakeAbility(id, "A" + std::to_string(id), Required));
    // The trainer announces its update when its own set is complete, after the last of the three
    // records and not after each one.
    EXPECT_EQ(mRecorder.take(), (Lines{"ability 1 7", "ability 1 8", "ability 1 9", "set 1 0", "trainer update"}))
        << "8 stands in two trees and is loaded once";
    ASSERT_NE(trainer.getOffer(8), nullptr);

    // A new opening replaces the flags. Id 40 is marked trainable but stands in no tree, so it
    // cannot be trained.
    open({{7, 0}, {8, 2}, {40, 1}});
    mRecorder.take();
    trainer.trainAbility(7);
    trainer.trainAbility(8);
    trainer.trainAbility(40);
    EXPECT_EQ(mRecorder.take(), Lines{"train 8"}) << "a non-zero byte is trainable; 7 is not, 40 not offered";

    auto* other = new Event_UI_AbilitySetUpdate{AbilitySetBase::KindPlayer, 0};
    ARVEventManager::GetInstance().Emit(other);
    // The event carries the player's kind, so no "trainer update" line may follow it.
    EXPECT_EQ(mRecorder.take(), Lines{"set 2 0"}) << "the player's set does not touch the trainer";
}

TEST_F(CombatFeatures, AnItemSlotAsksForItsRecordAndIsAnnouncedOnceWhenItArrives)
{
    // Regression: an item slot only looked its record up, never asked for
    // it, and never heard of its arrival, so its name stayed empty.
    CookedTest::InsertCategory<DBInvItem>();
    // A second recorder, for the requests sent to the server; the fixture's recorder notes the
    // gameplay events.
    CookedTest::Recorder requests;
    // The server's versions are known: requests go out at once.
    CookedTest::QueueNet(CookedTest::MakeVersionInfo(DBInvItem::CategoryId, 0, 1));
    // The version has to be delivered before the slot is set, otherwise the request checked below
    // would not go out at once.
    CookedTest::Broadcast();
    ActionBarHost host;
    ActionSet bar(ARVEventManager::GetInstance(), host);
    struct Updates
    {
        std::vector<std::int32_t> mSlots;
        void onUpdate(const Event_UI_ActionUpdate* aEvent, void*) { mSlots.push_back(aEvent->mSlot); }
    } updates;
    ARVEventManager::GetInstance().Connect(&updates, &Updates::onUpdate);
    bar.setItemAction(4, 900);
    CookedTest::Broadcast();
    EXPECT_EQ(requests.mSent, (std::vector<CookedTest::SentRequest>{{"element", DBInvItem::CategoryId, 900}}));
    EXPECT_EQ(bar.getAction(4)->getName(), L"") << "until it arrives";
    // Setting the slot may already have announced an update. Clearing here leaves just those
    // caused by the arriving record.
    updates.mSlots.clear();

    DRX::RefCountedObj<DBInvItem> stim(new DBInvItem);
    stim->mId = 900;
    stim->mName = L"Stim Pack";
    // Storing the element does not tell the slot anything; the ready events queued below do that.
    LibCategoryRegistry::findCategoryOf<DBInvItem>()->InsertElement(900, stim);
    // 901 is another type's key and must not touch the slot even though it carries the same
    // element. The second 900 checks that a repeated arrival is not announced again.
    for (const std::int32_t key : {901, 900, 900})
    {
        auto* ready = new Event_Cache_ElementReady<std::int32_t, DBInvItem>;
        ready->mCategory = DBInvItem::CategoryId;
        ready->mKey = key;
        ready->mElement = stim;
        CookedTest::Queue(ready);
    }
    CookedTest::Broadcast();
    // A second round, so that an update queued while the ready events were handled is heard as
    // well.
    CookedTest::Broadcast();
    EXPECT_EQ(updates.mSlots, std::vector<std::int32_t>{4}) << "arrives twice: one announcement";
    EXPECT_EQ(bar.getAction(4)->getName(), L"Stim Pack");

    // A slot of a cached type asks nothing.
    requests.mSent.clear();
    bar.setItemAction(5, 900);
    CookedTest::Broadcast();
    EXPECT_TRUE(requests.mSent.empty());
    // The listener is a local object, so it is disconnected before the test returns.
    ARVEventManager::GetInstance().Disconnect(&updates, &Updates::onUpdate);
}

TEST_F(CombatFeatures, AnItemsNewTypeRecordRefreshesItsAbilitySetInsteadOfDroppingIt)
{
    // Regression: taking a type record dropped the item's set, so its
    // ability was unknown until asked for and delivered again.
    CookedTest::InsertCategory<DBInvItem>();
    DRX::RefCountedObj<DBInvItem> stim(new DBInvItem);
    stim->mId = 900;
    stim->mItemEvents = {{5, 7}};
    LibCategoryRegistry::findCategoryOf<DBInvItem>()->InsertElement(900, stim);
    cache(MakeAbility(7, "Stim Surge", Required, {5}));
    CooldownManager cooldowns(ARVEventManager::GetInstance(), mClock);
    Inventory inventory(ARVEventManager::GetInstance());
    inventory.setPeers(nullptr, nullptr, &cooldowns);
    DRX::TypedPropertyTree item;
    item.setProperty("id", std::int32_t{51});
    item.setProperty("dbid", std::int32_t{900});
    item.setProperty("containerID", std::int32_t{1});
    item.setProperty("slotID", std::int32_t{1});
    DRX::TypedPropertyList updates;
    updates.addProperty(item);
    auto* update = new Event_NetIn_onUpdateItem;
    update->setProperty("ItemUpdates", updates);
    ARVEventManager::GetInstance().Emit(update);
    // Handling the item update leads to further queued events, up to the arrival of the ability,
    // so one round is not enough.
    for (int round = 0; round < 3; ++round)
        CookedTest::Broadcast();
    const AbilitySet* abilities = inventory.findItem(51)->getAbilities();
    ASSERT_NE(abilities, nullptr);
    ASSERT_NE(abilities->findAbility(7), nullptr);

    // The entry takes its element again (a new record of the type).
    inventory.findItem(51)->setType(stim);
    // Compares the addresses: the set object itself must survive, so a pointer to it taken earlier
    // stays usable after a new type record.
    EXPECT_EQ(inventory.findItem(51)->getAbilities(), abilities) << "the same set";
    EXPECT_NE(abilities->findAbility(7), nullptr) << "its ability is known meanwhile";
    EXPECT_TRUE(abilities->isPending(7)) << "and asked for again";
    CookedTest::Broadcast();
    // The record that arrives again takes the place of the held one and does not add a second
    // entry for 7.
    EXPECT_EQ(abilities->getAbilityIds(), std::vector<std::int32_t>{7}) << "once, in its place";
    EXPECT_FALSE(abilities->isPending(7));
}
