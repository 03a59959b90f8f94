// The local player's targeting on a recording host: setting and clearing the
// target, the server's orders, hidden targets, interaction, the hostility
// test and the ground-targeting mode.
#include "PlayerTargetingTestSupport.h"

#include "entities/localplayer/PlayerTargeting.h"
#include "events/CommandEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using EntityTest::EventRecorder;

    // Ground-target calls go into mCalls as text in the order they come, so a test can compare
    // both the arguments and the sequence. Indicator ids have a list of their own, so setting a
    // target leaves mCalls as it was.
    class RecordingHost final : public PlayerTargetingHost
    {
    public:
        // The listener's address is kept so that a test can call onTargetLost() itself, as if the
        // indicator had lost its target. forgetTargetObjects() sets it back to null, and a test
        // must check for null before using it.
        void createTargetObjects(TargetLostListener& aListener) override
        {
            mListener = &aListener;
            mCalls.push_back("create");
        }
        void forgetTargetObjects() override { mListener = nullptr; }
        void setIndicatorTarget(std::int32_t aTargetId) override { mIndicatorTargets.push_back(aTargetId); }
        bool hasGroundTarget() const override { return mHasGroundTarget; }
        void setGroundTargetActive(bool aActive) override { mCalls.push_back(aActive ? "active" : "inactive"); }
        // The casts drop fractions, so the text compares exactly. Width and height come first,
        // then the maximum range before the minimum: 300, 300, 2500 and 100 become "configure
        // 300x300 2500/100".
        void configureGroundTarget(float aWidth, float aHeight, float aMaxRange, float aMinRange) override
        {
            mCalls.push_back("configure " + std::to_string(static_cast<int>(aWidth)) + "x" +
                             std::to_string(static_cast<int>(aHeight)) + " " +
                             std::to_string(static_cast<int>(aMaxRange)) + "/" +
                             std::to_string(static_cast<int>(aMinRange)));
        }
        void attachGroundTarget(GameBeing& aBeing) override
        {
            mCalls.push_back("attach " + std::to_string(aBeing.getEntityId()));
        }
        // The answer is whatever the test put into mFinish beforehand. The targeting takes the
        // location it announces from here, so this field decides where a ground targeting ends.
        FVector finishGroundTarget() override
        {
            mCalls.push_back("finish");
            return mFinish;
        }

        // Three different coordinates, so that a swapped or repeated component shows in the
        // recorded end.
        FVector mFinish{1.0f, 2.0f, 3.0f};
        bool mHasGroundTarget = true;
        TargetLostListener* mListener = nullptr;
        std::vector<std::int32_t> mIndicatorTargets;
        std::vector<std::string> mCalls;
    };

    // As it stands, the ability can be aimed at the ground. A test spoils one field at a time, so
    // a refusal can be traced to that field.
    struct TestAbility final : GroundTargetingAbility
    {
        std::int32_t getTargetType() const override { return mType; }
        std::int32_t getTargetCollectionMethod() const override { return mMethod; }
        std::int32_t getAERadius() const override { return mRadius; }
        std::int32_t getMinRange() const override { return 100; }
        std::int32_t getMaxRange() const override { return 2500; }

        std::int32_t mType = TargetTypeGround;
        std::int32_t mMethod = CollectionAreaRadius;
        // The radius is used for both sides of the ground target: 300 gives 300x300, not 600x600.
        std::int32_t mRadius = 300;
    };

    // A plain copy of the event's values, kept because the event itself need not outlive its
    // delivery.
    struct GroundEnd
    {
        bool cancelled;
        float x, y, z;
        // Compares member by member and exactly. A NaN coordinate would equal nothing, not even
        // itself, so a test with NaN spots has to compare the cancelled flag alone.
        bool operator==(const GroundEnd&) const = default;
    };

    class PlayerTargetingTest : public EntityTest::TargetingTest
    {
    protected:
        // The base fixture comes first: it enters the player and binds it in mProxy, which the
        // targeting is then built on.
        void SetUp() override
        {
            TargetingTest::SetUp();
            mTargeting = std::make_unique<PlayerTargeting>(mProxy, mHost);
        }
        // The targeting goes before the base fixture is taken down, so its destructor still finds
        // the world it was built in. A test may have reset the pointer already; a second reset
        // does nothing.
        void TearDown() override
        {
            mTargeting.reset();
            TargetingTest::TearDown();
        }

        // The handlers run before this returns, so the event can live on the caller's stack and
        // the target can be checked on the next line. The recorded requests and announcements are
        // read after Deliver() instead.
        template <class E>
        static void Raise(E& aEvent)
        {
            ARVEventManager::GetInstance().EmitImmediate(&aEvent);
        }
        // The same event serves both halves of a click: false is the press, true the release.
        static void Click(bool aReleased)
        {
            Event_Action_MouseClick click;
            click.setProperty("released", aReleased);
            Raise(click);
        }
        static void CancelAction()
        {
            Event_Action_CancelTarget cancel;
            Raise(cancel);
        }

        RecordingHost mHost;
        std::unique_ptr<PlayerTargeting> mTargeting;
        // Belongs to the fixture and not to the targeting, so it still records after a test has
        // destroyed mTargeting.
        EventRecorder<Event_Player_GroundTargetingEnd, GroundEnd> mGroundEnds{
            [](const Event_Player_GroundTargetingEnd& aEvent) {
                return GroundEnd{aEvent.mCancelled, aEvent.mLocation[0], aEvent.mLocation[1], aEvent.mLocation[2]};
            }};
    };
}

// Follows one target through four lists: the being's watch, the indicator, the request to the
// server and the local announcement. A step that changes nothing must add to none of them.
TEST_F(PlayerTargetingTest, SetTargetSendsChangesAndAnnouncesOnlyRealChanges)
{
    GameBeing* mob = MakeBeing(2001, "ARVMob");
    mTargeting->setTarget(2001);
    Deliver();
    EXPECT_EQ(mPlayer->getTargetId(), 2001);
    // Index 0 is the watch slot that follows the target; the pawn is compared, not the being.
    EXPECT_EQ(PawnOf(*mPlayer)->mWatched[0], mob->getPawn()) << "the being's watch moved to the target";
    EXPECT_EQ(mHost.mIndicatorTargets, (std::vector<std::int32_t>{2001}));
    EXPECT_EQ(mTargetRequests.mRecords, (std::vector<std::int32_t>{2001}));
    EXPECT_EQ(mTargetChanges.mRecords, (std::vector<std::int32_t>{2001}));

    // Setting the same id again is the no-change case: both lists must stay at one record.
    mTargeting->setTarget(2001);
    Deliver();
    EXPECT_EQ(mTargetRequests.mRecords.size(), 1u) << "the current target sends nothing";
    EXPECT_EQ(mTargetChanges.mRecords.size(), 1u);

    // An id that names no entered being clears the target, and says so once.
    ASSERT_NE(enterAndCreate(3000, "ARVDuelMarker"), nullptr);
    // 3000 is an entity but not a being, and 9999 is nothing at all. The first call turns 2001
    // into 0 and adds one 0 to the lists; the second finds the target already 0 and adds nothing.
    mTargeting->setTarget(3000);
    mTargeting->setTarget(9999);
    Deliver();
    EXPECT_EQ(mPlayer->getTargetId(), 0);
    EXPECT_EQ(mTargetRequests.mRecords, (std::vector<std::int32_t>{2001, 0}));
    EXPECT_EQ(mTargetChanges.mRecords, (std::vector<std::int32_t>{2001, 0}));
    EXPECT_EQ(mHost.mIndicatorTargets, (std::vector<std::int32_t>{2001, 0}));
}

// Separates refusing from clearing: an id without a being clears the target, while a being that
// exists but can't be targeted leaves the old target in place.
TEST_F(PlayerTargetingTest, UntargetableBeingsAndAnUnfitBoundEntityChangeNothing)
{
    MakeBeing(2001, "ARVMob");
    GameBeing* hidden = MakeBeing(2002, "ARVMob");
    GameBeing* flagged = MakeBeing(2003, "ARVBeing");
    // Two separate reasons to be untargetable, one on each being: not visible, and flag 0x2 while
    // visible.
    hidden->setVisible(false);
    flagged->setFlags(0x2);
    mTargeting->setTarget(2001);
    mTargeting->setTarget(2002);
    mTargeting->setTarget(2003);
    Deliver();
    EXPECT_EQ(mPlayer->getTargetId(), 2001) << "an untargetable being leaves the target as it was";
    EXPECT_EQ(mTargetRequests.mRecords, (std::vector<std::int32_t>{2001}));

    // The server's own update of the target needs the local being targetable.
    mPlayer->setVisible(false);
    // Id 0 would be a real change from 2001, so an update that got through would show at once.
    mTargeting->applyLocalTarget(0);
    EXPECT_EQ(mPlayer->getTargetId(), 2001);
    // Visible again, so that in the next step the missing entity is the only reason left for
    // nothing to happen.
    mPlayer->setVisible(true);

    // Without a bound being nothing is targeted at all.
    mProxy.mEntity = nullptr;
    mTargeting->setTarget(0);
    mTargeting->applyLocalTarget(0);
    Deliver();
    EXPECT_EQ(mPlayer->getTargetId(), 2001);
    EXPECT_EQ(mTargetRequests.mRecords.size(), 1u);
    EXPECT_EQ(mTargetChanges.mRecords.size(), 1u);
}

// Four sources change the target here: a server order, the hiding of the target, a direct call and
// the loss of the indicator. They share one path, as the list of requests at the end shows.
TEST_F(PlayerTargetingTest, ServerOrdersHiddenTargetsAndTheIndicatorsLossClearOrSetTheTarget)
{
    MakeBeing(2001, "ARVMob");
    MakeBeing(2002, "ARVMob");
    // The server's orders are heard for the connected id only from here on; without this call the
    // order below would change nothing.
    mTargeting->connectEntityEvents(PlayerId);
    Event_NetIn_onSetTarget order;
    order.setProperty("aEntityId", std::int32_t{2001});
    Raise(order);
    EXPECT_EQ(mPlayer->getTargetId(), 2001);

    mTargeting->onEntityHidden(2002);
    EXPECT_EQ(mPlayer->getTargetId(), 2001) << "another entity's hiding does not matter";
    mTargeting->onEntityHidden(2001);
    EXPECT_EQ(mPlayer->getTargetId(), 0);

    mTargeting->setTarget(2002);
    // Hands the host the listener through which the loss of the indicator is reported.
    mTargeting->createTargetObjects();
    ASSERT_NE(mHost.mListener, nullptr);
    mHost.mListener->onTargetLost();
    EXPECT_EQ(mPlayer->getTargetId(), 0) << "the indicator's target left the world";

    mTargeting->disconnectEntityEvents(PlayerId);
    // The same order as before, and 2001 is still a valid target, so only the removed subscription
    // can keep the target at 0.
    Raise(order);
    EXPECT_EQ(mPlayer->getTargetId(), 0) << "no orders while no entity is bound";
    Deliver();
    // 2001 from the order, 0 when it hides, 2002 from the direct call, 0 when the indicator loses
    // it. The order raised after disconnecting adds no fifth entry. An order from the server is
    // answered with a request too.
    EXPECT_EQ(mTargetRequests.mRecords, (std::vector<std::int32_t>{2001, 0, 2002, 0}));
}

// Regression: a target of the map left behind stayed on the next map, and
// interacting with it still reached the old map's being.
TEST_F(PlayerTargetingTest, AMapChangeClearsTheTargetEvenWhileThePlayerIsBetweenMaps)
{
    MakeBeing(2010, "ARVMob");
    mTargeting->setTarget(2010);
    // An invisible player makes applyLocalTarget() do nothing, so the clearing for a map change
    // must not depend on the player being targetable.
    mPlayer->setVisible(false); // its pawn went with the old map
    mTargeting->clearTargetForMapChange();
    Deliver();
    EXPECT_EQ(mPlayer->getTargetId(), 0);
    EXPECT_EQ(mTargetRequests.mRecords, (std::vector<std::int32_t>{2010, 0})) << "the server forgets it too";
    EXPECT_EQ(mTargetChanges.mRecords, (std::vector<std::int32_t>{2010, 0})) << "the target frame hides";
    EXPECT_EQ(mHost.mIndicatorTargets, (std::vector<std::int32_t>{2010, 0}));

    // With the target already 0 a second clearing must stay silent, so it may be called on a map
    // change without asking first whether there is a target.
    mTargeting->clearTargetForMapChange();
    Deliver();
    EXPECT_EQ(mTargetRequests.mRecords.size(), 2u) << "no target: nothing to say";
    EXPECT_EQ(mTargetChanges.mRecords.size(), 2u);
}

// No being is entered under either id: interact() passes the number on as given, 0 included, and
// doesn't look at the current target.
TEST_F(PlayerTargetingTest, InteractAsksTheServerForTheEntityGiven)
{
    const EventRecorder<Event_NetOut_Interact, std::int32_t> requests([](const Event_NetOut_Interact& aEvent) {
        // Stays -1 if the event lacks the property, which keeps a missing value apart from a real
        // 0.
        std::int32_t id = -1;
        aEvent.getProperty("OverrideTarget", id);
        return id;
    });
    mTargeting->interact(2001);
    mTargeting->interact(0);
    Deliver();
    EXPECT_EQ(requests.mRecords, (std::vector<std::int32_t>{2001, 0}));
}

// Shows which rule wins when several apply to one being. The cases overlap on purpose: a friendly
// faction under aggression 2, a hostile one under aggression 4, a threat under the not-hostile
// state.
TEST_F(PlayerTargetingTest, HostilityFollowsStateThreatOwnershipAggressionFactionsAndAlignments)
{
    // The player's faction 2 is hostile to faction 10 and friendly to 1.
    SetFaction(*mPlayer, 2);
    auto* mob = MakeBeing<GameMob>(2001, "ARVMob");
    auto* pet = MakeBeing<GameMob>(2002, "ARVPet");
    auto* other = MakeBeing<GamePlayer>(2003, "ARVPlayer");
    struct Case
    {
        const char* name;
        std::function<void()> setUp;
        const GameBeing* being;
        bool hostile;
    };
    // The cases build on each other, so their order matters: a set-up changes only what it names.
    // "Other aggression" expects true because faction 10 is still there from the case before, and
    // the not-hostile state is tried while the threat still stands. The equal alignments 1 and 1
    // give false against faction 10, then 1 and 2 give true against friendly faction 1. When a
    // case is inserted or moved, check what the later ones inherit.
    const Case cases[] = {
        {"hostile faction", [&] { SetFaction(*mob, 10); }, mob, true},
        {"friendly faction", [&] { SetFaction(*mob, 1); }, mob, false},
        {"aggression 2 whatever the factions", [&] { SetAggression(*mob, 2); }, mob, true},
        {"aggression 4 whatever the factions", [&] { SetFaction(*mob, 10), SetAggression(*mob, 4); }, mob, false},
        {"other aggression leaves it to the factions", [&] { SetAggression(*mob, 7); }, mob, true},
        {"a threat beats aggression 4", [&] { SetAggression(*mob, 4), SetThreat(*mPlayer, 2001, true); }, mob, true},
        {"the not-hostile state beats a threat", [&] { SetStates(*mob, 0x1); }, mob, false},
        {"own pet, though its faction is hostile",
         [&] { SetFaction(*pet, 10), SetProperty(*pet, 5, PlayerId); }, pet, false},
        {"a pet whose owner has threat", [&] { SetProperty(*pet, 5, 2001); }, pet, true},
        {"both aligned: equal alignments",
         [&] { SetStates(*mob, 0), SetThreat(*mPlayer, 2001, false), SetAggression(*mob, 5),
               SetAlignment(*mPlayer, 1), SetAlignment(*mob, 1); },
         mob, false},
        {"both aligned: different alignments", [&] { SetFaction(*mob, 1), SetAlignment(*mob, 2); }, mob, true},
        {"faction outside the table, one alignment 0", [&] { SetFaction(*mob, 100), SetAlignment(*mob, 0); }, mob,
         true},
        {"a player with both aligned and no PvP flag", [&] { SetFaction(*other, 10), SetAlignment(*other, 2); },
         other, false},
        {"a player with the PvP flag", [&] { SetProperty(*other, 4, 1); }, other, true},
        {"a duel opponent without the PvP flag", [&] { SetProperty(*other, 4, 0), SetDuel(*mPlayer, 2003); }, other,
         true},
        {"the player itself", [] {}, mPlayer, false},
    };
    // The expectation is not fatal, so after a failure the remaining set-ups still run and later
    // cases keep the state they rely on. The trace names the case that failed.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.setUp();
        EXPECT_EQ(mTargeting->isHostile(*c.being), c.hostile);
    }

    // The duel from the table still makes this being hostile to the player, so false can come only
    // from the bound entity being a mob.
    mProxy.mEntity = mob;
    EXPECT_FALSE(mTargeting->isHostile(*other)) << "only a bound player judges";
}

TEST_F(PlayerTargetingTest, GroundTargetingRunsFromAnAreaAbilityToTheFirstReleasedClick)
{
    TestAbility ability;
    mTargeting->beginGroundTargeting(&ability);
    EXPECT_TRUE(mTargeting->isGroundTargetingActive());
    TestAbility other;
    other.mRadius = 50;
    mTargeting->beginGroundTargeting(&other);
    // The order counts: marked active, sized, then attached to the bound player, 1500. Had the
    // second ability been taken, a line with 50x50 would follow.
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string>{"active", "configure 300x300 2500/100", "attach 1500"}))
        << "a second begin is ignored";

    Click(false);
    EXPECT_TRUE(mTargeting->isGroundTargetingActive()) << "a press does not end it";
    Click(true);
    EXPECT_FALSE(mTargeting->isGroundTargetingActive());
    // Both ways to end are tried once more. If either handler were still subscribed, a second
    // record would appear in mGroundEnds.
    Click(true);
    CancelAction();
    Deliver();
    EXPECT_EQ(mGroundEnds.mRecords, (std::vector<GroundEnd>{{false, 1.0f, 2.0f, 3.0f}})) << "ended once, then unsubscribed";
    // The last two calls are "inactive" and then "finish": the ground target is switched off
    // before its location is asked for.
    EXPECT_EQ(mHost.mCalls.back(), "finish");
    EXPECT_EQ(mHost.mCalls[mHost.mCalls.size() - 2], "inactive");
}

// Without a ground target the mode still runs, but it makes no calls to the host at the start and
// a released click doesn't end it. The cancel action is the way out.
TEST_F(PlayerTargetingTest, GroundTargetingCancelsAndWorksWithoutAGroundTarget)
{
    MakeBeing(2001, "ARVMob");
    mTargeting->setTarget(2001);
    mHost.mHasGroundTarget = false;
    TestAbility ability;
    mTargeting->beginGroundTargeting(&ability);
    EXPECT_TRUE(mHost.mCalls.empty());
    Click(true);
    EXPECT_TRUE(mTargeting->isGroundTargetingActive()) << "only a ground target can be clicked";
    CancelAction();
    EXPECT_FALSE(mTargeting->isGroundTargetingActive());
    // The mode has already ended, so this call must not announce a second, uncancelled end.
    mTargeting->endGroundTargeting(false);
    Deliver();
    // The location is still 1, 2, 3: the host is asked for it on a cancel too, and without a
    // ground target.
    EXPECT_EQ(mGroundEnds.mRecords, (std::vector<GroundEnd>{{true, 1.0f, 2.0f, 3.0f}}));
    EXPECT_EQ(mPlayer->getTargetId(), 2001) << "the target stays";
    // Aiming at the ground must also leave the being's watch on the target, not just the target
    // id.
    EXPECT_EQ(PawnOf(*mPlayer)->mWatched[0], GameBeing::find(2001)->getPawn());
}

// Tells two kinds of refusal apart: no ability, or one with another collection method, is passed
// over quietly, while an area ability of the wrong target type also fails a check.
TEST_F(PlayerTargetingTest, AbilitiesThatCannotAimAtTheGroundStartNothing)
{
    mTargeting->beginGroundTargeting(nullptr);
    TestAbility single;
    single.mMethod = 1;
    mTargeting->beginGroundTargeting(&single);
    EXPECT_FALSE(mTargeting->isGroundTargetingActive());
    EXPECT_TRUE(mHost.mCalls.empty()) << "the reticule is not left marked active";
    // Neither of the two calls so far may fail a check; the next one does.
    EXPECT_TRUE(mChecks.Checks().empty());

    TestAbility aimed;
    // The method stays the area one, so the ability gets past the quiet refusal and reaches the
    // check on its type.
    aimed.mType = 1;
    mTargeting->beginGroundTargeting(&aimed);
    EXPECT_FALSE(mTargeting->isGroundTargetingActive());
    EXPECT_EQ(mChecks.Checks(),
              (std::vector<std::string>{"abilityInfo->getTargetType()==ARV::ETargetType::TargetGround"}));
    mChecks.Checks().clear();
    // Nothing was started, so there must be no handler that turns this into an end.
    CancelAction();
    Deliver();
    EXPECT_TRUE(mGroundEnds.mRecords.empty());
}

// Destroying the targeting while it aims must not leave its handlers behind.
TEST_F(PlayerTargetingTest, DestructionWhileAimingEndsTheSubscriptions)
{
    TestAbility ability;
    mTargeting->beginGroundTargeting(&ability);
    // Destroyed in the middle of aiming. A handler left subscribed would be called on a freed
    // object by the two events below. The empty record also shows that destruction itself
    // announces no end.
    mTargeting.reset();
    CancelAction();
    Click(true);
    Deliver();
    EXPECT_TRUE(mGroundEnds.mRecords.empty());
}

// The cancel-target action (Escape by default) cleared nothing outside ground targeting.
TEST_F(PlayerTargetingTest, CancelActionClearsTheTargetUnlessAGroundTargetIsBeingPlaced)
{
    MakeBeing(2001, "ARVMob");
    // Outside ground targeting the cancel action is heard only while an entity is connected, so
    // the second press below depends on this line.
    mTargeting->connectEntityEvents(1500);
    mTargeting->setTarget(2001);
    TestAbility ability;
    mTargeting->beginGroundTargeting(&ability);
    // Both the placing and the target could answer this one event; the placing takes it, and the
    // target must survive.
    CancelAction();
    Deliver();
    EXPECT_FALSE(mTargeting->isGroundTargetingActive());
    EXPECT_EQ(mPlayer->getTargetId(), 2001) << "the first press only ends the placing";

    // Now nothing is being placed, so the same action reaches the target and clears it.
    CancelAction();
    Deliver();
    EXPECT_EQ(mPlayer->getTargetId(), 0);
    EXPECT_EQ(mTargetRequests.mRecords, (std::vector<std::int32_t>{2001, 0}));

    mTargeting->setTarget(2001);
    // The target is set again first, so an action that still got through would turn 2001 into 0.
    mTargeting->disconnectEntityEvents(1500);
    CancelAction();
    Deliver();
    EXPECT_EQ(mPlayer->getTargetId(), 2001) << "unbound, the action is not heard";
}

// A spot that can't be used still ends the mode, but as cancelled, so whoever waits for the end
// gets exactly one.
TEST_F(PlayerTargetingTest, AGroundTargetAtNoFinitePlaceOrBeyondTheRangeIsNotUsed)
{
    // The ability reaches 2500 units; the spot is relative to the player.
    const FVector at = mPlayer->getLocation();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        FVector spot;
        bool used;
    };
    // The limit is the straight distance and includes its end. (1500, 1500, -200) is about 2131
    // away and used, and 2500 exactly is used. (2000, 2000, 0) is about 2828 away and refused,
    // although neither axis exceeds 2500. NaN needs a test of its own: a comparison like "distance
    // > range" is false for it and would let it pass.
    const Case cases[] = {
        {"within the range", at + FVector(1500.0f, 1500.0f, -200.0f), true},
        {"at the range", at + FVector(2500.0f, 0.0f, 0.0f), true},
        {"beyond the range", at + FVector(2000.0f, 2000.0f, 0.0f), false},
        {"NaN", FVector(nan, at.Y, at.Z), false},
        {"a NaN height", FVector(at.X, at.Y, nan), false},
        {"infinity", FVector(at.X, -inf, at.Z), false},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        mHost.mFinish = each.spot;
        TestAbility ability;
        mTargeting->beginGroundTargeting(&ability);
        Click(true);
        Deliver();
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_EQ(mGroundEnds.mRecords.size(), 1u);
        EXPECT_EQ(mGroundEnds.mRecords.back().cancelled, !each.used);
        // Emptied so that the count of one holds for the next spot as well.
        mGroundEnds.mRecords.clear();
    }
}
