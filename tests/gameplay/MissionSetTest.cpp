/*
 * Drives a MissionSet through the shared event manager and checks what comes out: text lines,
 * played sequences and queued events. Network events and ready records go in through the fixture's
 * helpers, which follow each with a frame start, because the set writes its lines there. Results
 * are read from mTexts, mSequences and mRecorder; hold() puts a mission in the log and empties
 * them again. Table tests call SetUp and TearDown for each case and finish with one more SetUp,
 * because the framework tears the fixture down once more after the body. The last tests replace
 * the fixture's set or feed it through the command line.
 */
#include "tests/gameplay/MissionTestSupport.h"
#include "tests/gameplay/ProgramCommands.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "events/SystemEvents.h"
#include "events/UIChatEvents.h"
#include "events/UIUnitEvents.h"
#include "gameplay/MissionSet.h"
#include "tests/gameplay/CombatTestSupport.h"

#include <gtest/gtest.h>

#include <array>

using namespace MissionTest;

namespace
{
    // Cuts each wide character down to one char, so text comes through unchanged only while it is
    // plain ASCII, as the texts in these tests are.
    std::string Narrow(const std::wstring& aText)
    {
        return std::string(aText.begin(), aText.end());
    }

    // Owns the set under test and the places its hooks write to. The hooks capture this, so the
    // set must be gone before the fixture is.
    class MissionSetTest : public MissionFixture
    {
    protected:
        void SetUp() override
        {
            MissionFixture::SetUp();
            // SetUp runs several times on the same object in the table tests, so results of the
            // case before must be cleared here.
            mTexts.clear();
            mSequences.clear();
            mLoaded = true;
            MissionSet::Hooks hooks;
            // The flag is read when the set asks, not when the hook is made, so a test can change
            // mLoaded between two events.
            hooks.mPlayerDataLoaded = [this] { return mLoaded; };
            hooks.mPlaySequence = [this](std::int32_t aId) { mSequences.push_back(aId); };
            hooks.mShowText = [this](std::int32_t aType, const std::wstring& aText) {
                // Type and text become one string to compare: type 9 with "Mission Advance:
                // Fight" is kept as "9 Mission Advance:  Fight".
                mTexts.push_back(std::to_string(aType) + " " + Narrow(aText));
            };
            // When SetUp is called over a live set, the new set is built before the assignment
            // destroys the old one.
            mSet = std::make_unique<MissionSet>(ARVEventManager::GetInstance(), hooks, mClock);
        }
        void TearDown() override
        {
            // The set goes first, so that events still in the queue are drained without it
            // reacting to them.
            mSet.reset();
            Drain();
            MissionFixture::TearDown();
        }

        // The set writes its lines at the frame start after what caused them.
        static void FrameStart()
        {
            const Event_Sys_FrameStart frame;
            ARVEventManager::GetInstance().EmitImmediate(&frame);
        }
        template <class E>
        static void Deliver(E& aEvent)
        {
            // The namespace is needed: the bare name would find this member template again and
            // recurse without end.
            MissionTest::Deliver(aEvent);
            FrameStart();
        }
        template <class T>
        static void QueueReady(std::int32_t aKey, const DRX::RefCountedObj<T>& aElement)
        {
            // The ready event is only queued here. It has to be drained before the frame start, or
            // the set would not yet know the record when it writes its lines.
            MissionTest::QueueReady(aKey, aElement);
            Drain();
            FrameStart();
        }

        // In these tests status 0 puts a mission in the log once its record is there, and status 1
        // completes it and takes it out.
        void missionUpdate(std::int32_t aId, char aStatus)
        {
            Event_NetIn_onMissionUpdate event;
            event.setProperty("MissionID", aId);
            event.setProperty("Status", aStatus);
            Deliver(event);
        }
        // The event carries no mission id, so the set has to find the step among its missions by
        // the step id alone.
        void stepUpdate(std::int32_t aId, char aStatus)
        {
            Event_NetIn_onStepUpdate event;
            event.setProperty("StepID", aId);
            event.setProperty("Status", aStatus);
            Deliver(event);
        }
        // Hidden and optional are sent with each update. The defaults therefore say "visible and
        // not optional"; they do not mean "unchanged".
        void objectiveUpdate(std::int32_t aId, char aStatus, char aHidden = 0, char aOptional = 0)
        {
            Event_NetIn_onObjectiveUpdate event;
            event.setProperty("ObjectiveID", aId);
            event.setProperty("Status", aStatus);
            event.setProperty("Hidden", aHidden);
            event.setProperty("Optional", aOptional);
            Deliver(event);
        }
        // The type says what aId names: 9 a mission, 10 a step, 11 an objective. aCompletion is a
        // point in time on the clock, not a duration: the tests expect 30 left for 130, so the
        // fake clock stands at 100.
        void timer(char aType, std::int32_t aId, float aCompletion)
        {
            Event_NetIn_TimerUpdate event;
            event.setProperty("Type", aType);
            event.setProperty("ID", aId);
            event.setProperty("BigWorldTimeComplete", aCompletion);
            Deliver(event);
        }
        // Mission 7: steps 70 ("Talk") and 71 ("Fight"), objectives 700 and
        // 701 in the first step, 710 in the second; task 7000 under 700.
        DRX::RefCountedObj<Mission> patrol(bool aHidden = false)
        {
            return MakeMission(7, "Patrol",
                               {{70, "Talk", {{700, "Speak", {7000}}, {701, "Listen", {}}}}, {71, "Fight", {{710, "Win", {}}}}},
                               aHidden);
        }
        // Brings aMission into the log by its status and then its record, and throws away the
        // events, lines and sequences this causes, so that a test sees only the effects of its own
        // steps. aMission must not be null.
        void hold(const DRX::RefCountedObj<Mission>& aMission)
        {
            missionUpdate(aMission->mMissionId, 0);
            QueueReady(aMission->mMissionId, aMission);
            mRecorder.take();
            mTexts.clear();
            mSequences.clear();
        }

        CombatTest::FakeClock mClock;
        // Lives across repeated SetUp calls, so lines that one case does not take would appear in
        // the next.
        Recorder mRecorder;
        bool mLoaded = true;
        std::vector<std::int32_t> mSequences;
        std::vector<std::string> mTexts;
        // Declared last and so destroyed first, while the clock and the vectors its hooks use
        // still exist.
        std::unique_ptr<MissionSet> mSet;
    };
}

// Sends the status first and the record later, in four variants. Each must log the mission and
// play the sequence of a new mission; only the text line depends on the case.
TEST_F(MissionSetTest, AnUpdateBeforeItsElementWaitsAndIsAnnouncedWhenThePlayerDataHasLoaded)
{
    struct Case
    {
        const char* mName;
        bool mLoaded;
        bool mHidden;
        // The announcement carries the text of the first step, not the mission's name "Patrol".
        // With an empty text no line is expected.
        const char* mStepText;
        std::vector<std::string> mTexts;
    };
    const Case cases[] = {
        {"after the player data", true, false, "Talk", {"7 New Mission:  Talk"}},
        {"before the player data", false, false, "Talk", {}},
        {"a hidden mission", true, true, "Talk", {}},
        {"an empty first step", true, false, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The framework has already called SetUp, so the first case sets up twice in a row.
        SetUp();
        mLoaded = c.mLoaded;
        missionUpdate(7, 0);
        // Without its record the mission is not yet counted, and no log event is sent.
        EXPECT_EQ(mSet->getMissionCount(), 0);
        EXPECT_TRUE(mRecorder.take().empty());
        EXPECT_EQ(LibCategoryRegistry::findCategoryOf<Mission>()->GetDeferredRequestCount(), 1u)
            << "the record is asked for";
        // The server's status arrives before the record; the player data
        // flag of that moment decides the announcement.
        mLoaded = !c.mLoaded;
        // The flag is now the opposite of what it was for the status. A set that read it only on
        // the record's arrival would fail both of the first two cases: it would stay silent in the
        // first and announce in the second.
        QueueReady(7, MakeMission(7, "Patrol", {{70, c.mStepText, {}}}, c.mHidden));
        EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"log"}));
        ASSERT_EQ(mSet->getMissionCount(), 1);
        EXPECT_EQ(mSet->getMissionByIndex(0)->mStatus, 0);
        EXPECT_EQ(mTexts, c.mTexts);
        // The sequence plays in the cases without a text line too.
        EXPECT_EQ(mSequences, (std::vector<std::int32_t>{MissionSet::SequenceMissionNew}));
        TearDown();
    }
    // The framework's own TearDown still follows, and it needs a fixture that is set up.
    SetUp();
}

// A completion that comes before the record still plays its sequence, but the mission must neither
// enter the log nor write a line when the record arrives.
TEST_F(MissionSetTest, ACompletionBeforeTheElementDropsTheElement)
{
    missionUpdate(7, 1);
    QueueReady(7, patrol());
    mRecorder.take();
    EXPECT_EQ(mSet->getMissionCount(), 0);
    EXPECT_EQ(mSet->findMission(7), nullptr);
    EXPECT_TRUE(mTexts.empty());
    EXPECT_EQ(mSequences, (std::vector<std::int32_t>{MissionSet::SequenceMissionComplete}));
}

// The statuses of a step, an objective and a task arrive before the set knows which mission they
// belong to. It keeps them by id and applies them with the record.
TEST_F(MissionSetTest, PendingPartStatusesApplyWhenTheMissionArrives)
{
    stepUpdate(70, 1);
    // Status, hidden and optional are all 1 here, but only the first two are expected to carry
    // over.
    objectiveUpdate(700, 1, 1, 1);
    Event_NetIn_onTaskUpdate task;
    task.setProperty("TaskID", std::int32_t(7000));
    task.setProperty("Status", char(2));
    Deliver(task);
    hold(patrol());
    const Mission::Step& step = mSet->findMission(7)->mSteps[0];
    EXPECT_EQ(step.mStatus, 1);
    EXPECT_EQ(step.mObjectives[0].mStatus, 1);
    EXPECT_TRUE(step.mObjectives[0].mHidden);
    EXPECT_FALSE(step.mObjectives[0].mOptional) << "the optional flag waits for the next update";
    // MakeMission writes IsHidden="true" for each objective, so a visible objective 701 shows that
    // the flag did not come from the record.
    EXPECT_FALSE(step.mObjectives[1].mHidden) << "the record's own hidden flag is not used";
    EXPECT_EQ(step.mObjectives[0].mTasks[0].mStatus, 2);
}

// Every unknown id the server named waited for its record without bound, each mission id asking for one more element.
TEST_F(MissionSetTest, WhatWaitsForItsRecordIsBounded)
{
    // Both limits are passed: 300 mission ids against 256 places, and 1100 ids of each kind of
    // part against 1024. Ids that find their map full are dropped.
    for (std::int32_t id = 1; id <= 1100; ++id)
    {
        if (id <= 300)
            missionUpdate(id, 0);
        stepUpdate(id, 0);
        objectiveUpdate(id, 0);
        Event_NetIn_onTaskUpdate task;
        task.setProperty("TaskID", id);
        task.setProperty("Status", char(0));
        Deliver(task);
    }
    // The first count is that of the missions, the other three are those of the parts.
    EXPECT_EQ(mSet->getPendingCounts(), (std::array<std::size_t, 4>{256, 1024, 1024, 1024}));
    EXPECT_EQ(LibCategoryRegistry::findCategoryOf<Mission>()->GetDeferredRequestCount(), 256u) << "the dropped are not asked for";
    // A known id is still updated when the map is full.
    missionUpdate(7, 1);
    // Id 7 was among the first 256, so its waiting status changed in place from 0 to 1 and the
    // count stays the same.
    EXPECT_EQ(mSet->getPendingCounts()[0], 256u);
    QueueReady(7, patrol());
    mRecorder.take();
    EXPECT_EQ(mSet->findMission(7), nullptr) << "its completion before the record stood";
}

// A record asked for twice while cached came twice and entered the log twice.
TEST_F(MissionSetTest, ADuplicateReadyEventKeepsOneLogEntry)
{
    hold(patrol());
    // The record of a mission already held must not be added again, and must not send a log event
    // either.
    QueueReady(7, patrol());
    EXPECT_TRUE(mRecorder.take().empty());
    EXPECT_EQ(mSet->getMissionCount(), 1);
    // One completion has to empty the log; a second entry would leave a count of 1.
    missionUpdate(7, 1);
    EXPECT_EQ(mSet->getMissionCount(), 0);
    EXPECT_EQ(mTexts, (std::vector<std::string>{"7 Mission Complete:  Patrol"}));
}

// Completing a step announces the text of the step after it in the record, so step 70 gives
// "Fight", the text of 71. The last step has no follower and writes nothing, but it still plays
// the sequence and updates the log.
TEST_F(MissionSetTest, StepCompletionAdvancesToTheNextStepButNotPastTheLast)
{
    hold(patrol());
    stepUpdate(70, 1);
    EXPECT_EQ(mTexts, (std::vector<std::string>{"9 Mission Advance:  Fight"}));
    stepUpdate(71, 1);
    EXPECT_EQ(mTexts.size(), 1u) << "the last step has no advance line";
    EXPECT_EQ(mSequences, (std::vector<std::int32_t>{5008, 5008}));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"log", "log"}));
}

TEST_F(MissionSetTest, ObjectiveLines)
{
    struct Case
    {
        const char* mName;
        // Updates of objective 700 (status, hidden, optional), after which
        // the last one's line is checked.
        std::vector<std::array<char, 3>> mUpdates;
        // Empty when no line is expected.
        std::string mLine;
    };
    // "Unlocked" and "Removed" come from comparing the new hidden flag with the old one, and an
    // objective starts out visible. The word "Optional" follows the flag in the update that causes
    // the line: {0, 1, 0} then {0, 0, 1} gives "Optional Objective Unlocked".
    const Case cases[] = {
        {"completed while 701 is open", {{1, 0, 0}}, "8 Objective Complete:  Speak"},
        {"completed hidden while 701 is open", {{1, 1, 0}}, "8 Hidden Objective Complete:  Speak"},
        {"hidden, then shown", {{0, 1, 0}, {0, 0, 0}}, "8 Objective Unlocked:  Speak"},
        {"hidden, then shown optional", {{0, 1, 0}, {0, 0, 1}}, "8 Optional Objective Unlocked:  Speak"},
        {"visible, then hidden", {{0, 1, 0}}, "8 Objective Removed:  Speak"},
        {"visible, then hidden optional", {{0, 1, 1}}, "8 Optional Objective Removed:  Speak"},
        {"no change", {{0, 0, 0}}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        SetUp();
        hold(patrol());
        for (const auto& update : c.mUpdates)
        {
            // Cleared before each update, since the first update of a pair writes a line of its
            // own: hiding 700 gives a "Removed" line before the "Unlocked" one.
            mTexts.clear();
            objectiveUpdate(700, update[0], update[1], update[2]);
        }
        // An empty mLine has to become an empty vector, not a vector holding one empty string.
        EXPECT_EQ(mTexts, c.mLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.mLine});
        TearDown();
    }
    SetUp();
}

// An open objective that is optional does not count as open: once 701 is optional, completing 700
// writes no line, although the same update writes one while 701 is required.
TEST_F(MissionSetTest, CompletingTheLastOpenObjectiveWritesNoLineAndSequencesFollowTheStatus)
{
    hold(patrol());
    objectiveUpdate(701, 0, 0, 1); // optional now
    objectiveUpdate(700, 1);
    EXPECT_TRUE(mTexts.empty());
    // 5010 belongs to the update that left 701 open, 5009 to the completion of 700.
    EXPECT_EQ(mSequences, (std::vector<std::int32_t>{5010, 5009}));
    // A hidden mission writes none of its lines.
    SetUp();
    // The SetUp above replaced the set and emptied both vectors, so the checks below see the
    // hidden mission alone.
    hold(patrol(true));
    objectiveUpdate(700, 1);
    stepUpdate(70, 1);
    missionUpdate(7, 1);
    EXPECT_TRUE(mTexts.empty());
    // Hiding a mission silences its text but not its sequences, which follow the order of the
    // updates: objective, step, mission.
    EXPECT_EQ(mSequences, (std::vector<std::int32_t>{5009, 5008, 5011}));
}

TEST_F(MissionSetTest, TimersOfUnknownMissionsWaitAndOfUnknownPartsAreDropped)
{
    // The mission's timer is kept until the record arrives, while the step's timer on the next
    // line is lost because no held mission has a step 70.
    timer(9, 7, 130.0f);
    timer(10, 70, 120.0f);
    hold(patrol());
    // 130 minus the clock's 100. The step below has no timer and reads 0.
    EXPECT_FLOAT_EQ(mSet->getMissionTimeRemaining(7), 30.0f);
    EXPECT_FLOAT_EQ(mSet->getStepTimeRemaining(70), 0.0f);
    // The same kind of timer is accepted now that the step is known, and leaves 110 - 100 = 10.
    timer(10, 70, 110.0f);
    timer(11, 700, 105.0f);
    timer(5, 7, 101.0f); // another listener's
    EXPECT_FLOAT_EQ(mSet->getStepTimeRemaining(70), 10.0f);
    EXPECT_FLOAT_EQ(mSet->getObjectiveTimeRemaining(700), 5.0f);
    EXPECT_FLOAT_EQ(mSet->getMissionTimeRemaining(7), 30.0f);
    // Three timers were sent, but only those of the step and the objective update the log.
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"log", "log"}));

    // Mission 8 has no timer yet, so it must not be taken for the one with the least time,
    // although it has no time to show.
    hold(MakeMission(8, "Other", {}));
    EXPECT_EQ(mSet->getMissionWithLowestTimeRemaining(), 7);
    // Both missions now have 30 left; the next timer brings mission 8 down to 20.
    timer(9, 8, 130.0f);
    EXPECT_EQ(mSet->getMissionWithLowestTimeRemaining(), 7) << "a tie keeps the earlier mission";
    timer(9, 8, 120.0f);
    EXPECT_EQ(mSet->getMissionWithLowestTimeRemaining(), 8);
}

TEST_F(MissionSetTest, SelectionTrackingAndAbandon)
{
    hold(patrol());
    mSet->selectMission(0);
    // Positions count from 0, so this is step 71, whose only objective is 710. Each selection
    // works within the one before it.
    mSet->selectStep(1);
    mSet->selectObjective(0);
    ASSERT_NE(mSet->getSelectedObjective(), nullptr);
    EXPECT_EQ(mSet->getSelectedObjective()->mId, 710);
    // The mission has two steps, at positions 0 and 1.
    mSet->selectStep(2);
    EXPECT_EQ(mSet->getSelectedMission(), nullptr) << "a step out of range clears the whole selection";

    mSet->trackMission(0, true);
    mSet->trackMission(0, true);
    // Position 3 is outside the log and is ignored. The two calls above each send a tracker event,
    // although the second changes nothing.
    mSet->trackMission(3, true);
    EXPECT_TRUE(mSet->findMission(7)->mTracked);
    mSet->abandonMissionAt(0);
    // Only position 0 is filled, so this call sends nothing, while the one before it sends the id
    // 7.
    mSet->abandonMissionAt(1);
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"tracker", "tracker", "abandon 7"}));
    EXPECT_EQ(mSet->getMissionCount(), 1) << "the server's update removes it";
}

namespace
{
    // Builds one item group in the form of the server's message. Each pair is the item's index and
    // its id; the index, not the id, is what the answer sends back.
    DRX::TypedPropertyTree RewardGroup(std::uint32_t aGroupId, std::uint32_t aChoices,
                                       const std::vector<std::pair<std::uint32_t, std::uint32_t>>& aItems)
    {
        DRX::TypedPropertyTree group;
        group.setProperty("GroupId", aGroupId);
        group.setProperty("NumChoices", aChoices);
        DRX::TypedPropertyList items;
        for (const auto& [index, itemId] : aItems)
        {
            DRX::TypedPropertyTree item;
            item.setProperty("Index", index);
            item.setProperty("ItemId", itemId);
            items.addProperty(item);
        }
        group.setProperty("Items", items);
        return group;
    }

    // A record with nothing but its id, which is enough for an offer that waits for its items.
    DRX::RefCountedObj<DBInvItem> Item(std::int32_t aId)
    {
        DRX::RefCountedObj<DBInvItem> item(new DBInvItem);
        item->mId = aId;
        return item;
    }
}

TEST_F(MissionSetTest, RewardOfferWaitsForItsItemsAndSendsOnlyRealChoices)
{
    hold(patrol());
    // Sends an offer with a fixed 150 experience and 40 quorite; only the mission and the groups
    // differ between the calls.
    auto send = [this](std::int32_t aMission, const std::vector<DRX::TypedPropertyTree>& aGroups) {
        Event_NetIn_MissionRewards event;
        event.setProperty("aMissionId", aMission);
        DRX::TypedPropertyTree rewards;
        rewards.setProperty("XP", std::uint32_t(150));
        rewards.setProperty("Quorite", std::uint32_t(40));
        DRX::TypedPropertyList groups;
        for (const auto& group : aGroups)
            groups.addProperty(group);
        rewards.setProperty("ItemGroups", groups);
        event.setProperty("Rewards", rewards);
        Deliver(event);
    };
    send(99, {RewardGroup(1, 1, {{0, 501}})});
    EXPECT_EQ(mSet->getRewards(), nullptr) << "an offer of a mission not held is dropped";

    send(7, {RewardGroup(1, 1, {{0, 501}, {1, 502}}), RewardGroup(2, 2, {{0, 501}, {1, 503}}),
             RewardGroup(3, 0, {{4, 504}}), RewardGroup(4, 1, {{0, 505}, {1, 506}})});
    // The same pointer is used to the end of the test, so the set must keep this object while the
    // item records come in.
    MissionRewards* offer = mSet->getRewards();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getCoin(), 40u);
    EXPECT_EQ(offer->getXP(), 150u);
    ASSERT_EQ(offer->getRewardGroupCount(), 4u);
    EXPECT_TRUE(mRecorder.take().empty());
    // The four groups hold seven items, but 501 appears in two of them, so six different records
    // are requested.
    EXPECT_EQ(LibCategoryRegistry::findCategoryOf<DBInvItem>()->GetDeferredRequestCount(), 6u)
        << "every item's record is asked for";
    for (const std::int32_t id : {501, 502, 503, 504, 505})
        QueueReady(id, Item(id));
    EXPECT_TRUE(mRecorder.take().empty()) << "506 is still missing";
    QueueReady(506, Item(506));
    // A second ready event for the last item must not announce the offer again.
    QueueReady(506, Item(506));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"rewards"}));
    EXPECT_TRUE(offer->isComplete());

    offer->getRewardGroup(0).mItems[0].mSelected = true;
    offer->getRewardGroup(0).mItems[1].mSelected = true; // beyond the one choice
    offer->getRewardGroup(1).mItems[1].mSelected = true; // as many choices as items: no choice
    offer->getRewardGroup(3).mItems[1].mSelected = true;
    offer->requestRewards();
    // Group 1 allows one choice, so only its first mark is sent. Group 2 has two choices for two
    // items and group 3 has none, so both are left out. In group 4 the second item is marked,
    // which gives index 1.
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"chosen 7 g1: 0 g4: 1"}));
}

// The abandon command had neither a row in the command files nor a handler: typed, it did nothing.
TEST_F(MissionSetTest, TheAbandonCommandAbandonsAMissionOfTheLogByItsNumber)
{
    hold(patrol());
    mRecorder.take();
    GameplayTest::ProgramCommands program;
    ASSERT_NO_FATAL_FAILURE(program.load());
    ASSERT_TRUE(program.mManager.processCommandLine(L"/abandonmission 7"));
    // The command is accepted for 8 too, so its return value does not tell whether a mission was
    // abandoned. The number is the mission's id, not its position, which is 0 for mission 7.
    ASSERT_TRUE(program.mManager.processCommandLine(L"/abandonmission 8"));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"abandon 7"})) << "8 is no mission of the log";
    EXPECT_NE(mSet->findMission(7), nullptr) << "until the server's update";
}

namespace
{
    // The server's combat result as the combat queue turns it into the
    // interface's event: released at once (its record cached) or later.
    struct ServerHit
    {
    };

    // The chat as the scripts and the communicator reach it: every line
    // through the hub's queue; a combat result's line is written by the
    // scripts from the broadcast that delivers the result.
    struct QueuedChat
    {
        // The hub keeps a pointer to this object, so each handler connected here has to be
        // disconnected in the destructor.
        QueuedChat()
        {
            ARVEventManager::GetInstance().Connect(this, &QueuedChat::onLine);
            ARVEventManager::GetInstance().Connect(this, &QueuedChat::onCombat);
            ARVEventManager::GetInstance().Connect(this, &QueuedChat::onHit);
        }
        ~QueuedChat()
        {
            ARVEventManager::GetInstance().Disconnect(this, &QueuedChat::onLine);
            ARVEventManager::GetInstance().Disconnect(this, &QueuedChat::onCombat);
            ARVEventManager::GetInstance().Disconnect(this, &QueuedChat::onHit);
        }
        // The event is handed over to the hub's queue, so the line reaches mLines only with a
        // later delivery.
        static void Write(const std::wstring& aText)
        {
            auto line = std::make_unique<Event_UI_CommMessageReceived>();
            line->mText = aText;
            ARVEventManager::GetInstance().Emit(line.release());
        }
        // The combat queue's release, counted as the program's queue counts it.
        void release()
        {
            // Counted before the event is queued, so mPosted differs from mHeard for as long as
            // the hit is on its way.
            ++mPosted;
            ARVEventManager::GetInstance().Emit(new Event_UI_UnitCombat());
        }
        void onLine(const Event_UI_CommMessageReceived* aEvent, void*) { mLines.push_back(Narrow(aEvent->mText)); }
        void onCombat(const Event_UI_UnitCombat*, void*)
        {
            ++mHeard;
            Write(L"You hit Training Drone for 20.");
        }
        // While the record is missing nothing is released here; the test's frame loop does it
        // later.
        void onHit(const ServerHit*, void*)
        {
            if (!mRecordWaits)
                release();
        }
        bool mRecordWaits = false;
        int mPosted = 0;
        int mHeard = 0;
        std::vector<std::string> mLines;
    };
}

// "Objective Complete" came before the chat line of the hit that completed it.
TEST_F(MissionSetTest, AnObjectiveLineFollowsTheCombatLineOfTheHitThatCompletedIt)
{
    // Says when the record of the hit becomes available, relative to the frame start that the set
    // hears.
    enum class Record { Cached, ComesBeforeTheSetsFrameStart, ComesAfterIt };
    const struct
    {
        const char* name;
        bool queued; // the server's messages reach the features in a broadcast, as the entities' calls do
        Record record;
    } cases[] = {
        {"at once, cached", false, Record::Cached},
        {"in a broadcast, cached", true, Record::Cached},
        {"at once, the record released before the set's frame start", false, Record::ComesBeforeTheSetsFrameStart},
        {"at once, the record released after it", false, Record::ComesAfterIt},
        {"in a broadcast, the record released after it", true, Record::ComesAfterIt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto chat = std::make_unique<QueuedChat>();
        MissionSet::Hooks hooks;
        hooks.mPlayerDataLoaded = [] { return true; };
        hooks.mShowText = [](std::int32_t, const std::wstring& aText) { QueuedChat::Write(aText); };
        // The set has to hold its line in two situations: the hit still waits for its record, or
        // it was released but its event has not been heard yet. Testing the first alone would let
        // the line through between release and delivery.
        hooks.mCombatWaiting = [&chat] { return chat->mRecordWaits || chat->mPosted != chat->mHeard; };
        mSet = std::make_unique<MissionSet>(ARVEventManager::GetInstance(), hooks, mClock);
        hold(patrol());
        // With these hooks the announcement of the new mission goes through the chat's queue,
        // where hold() does not clear it. It is flushed here and then forgotten.
        Drain();
        FrameStart();
        Drain();
        chat->mLines.clear();

        // The result of the last hit, then the objective, in one message drain.
        chat->mRecordWaits = c.record != Record::Cached;
        // Allocated on the heap because the queued branch gives it to the hub; the other branch
        // deletes it itself.
        auto* update = new Event_NetIn_onObjectiveUpdate;
        update->setProperty("ObjectiveID", std::int32_t(700));
        update->setProperty("Status", char(1));
        update->setProperty("Hidden", char(0));
        update->setProperty("Optional", char(0));
        if (c.queued)
        {
            ARVEventManager::GetInstance().Emit(new ServerHit());
            update->emit(ARVEventManager::GetInstance(), true);
        }
        else
        {
            const ServerHit hit;
            ARVEventManager::GetInstance().EmitImmediate(&hit);
            // The fixture's own Deliver would add a frame start here, ahead of the frames that the
            // loop below counts.
            MissionTest::Deliver(*update);
            delete update;
        }
        // Six frames leave room for a release in frame 1 and for the trips through the queue that
        // follow it.
        for (int frame = 0; frame < 6; ++frame)
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            // The combat queue releases the hit at a frame start once its
            // record came, before or after the set hears that frame start.
            const bool release = chat->mRecordWaits && frame == 1;
            // mRecordWaits is already false when the set hears this frame start, so only mPosted
            // at 1 against mHeard at 0 keeps the objective's line back.
            if (release && c.record == Record::ComesBeforeTheSetsFrameStart)
            {
                chat->mRecordWaits = false;
                chat->release();
            }
            FrameStart();
            // Here the set has already heard frame 1 with the record still missing. The hit is
            // delivered by the broadcast of frame 2, and the set can write at the frame start
            // after it.
            if (release && c.record == Record::ComesAfterIt)
            {
                chat->mRecordWaits = false;
                chat->release();
            }
        }
        EXPECT_EQ(chat->mLines, (std::vector<std::string>{"You hit Training Drone for 20.", "Objective Complete:  Speak"}));
        // The set's hook refers to the local chat, so the set must go before the chat does at the
        // end of this pass.
        mSet.reset();
        Drain();
    }
}
