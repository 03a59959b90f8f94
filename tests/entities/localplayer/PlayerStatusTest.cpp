/*
 * Feeds PlayerStatus entity, network and option events and checks what comes out: events for the
 * interface and the server, chat lines and sequences to play. The host is a fake whose clock,
 * connection, server time and options are plain fields, and what PlayerStatus asks it to show or
 * play is kept in lists. Emitted events may be queued, so tests flush them with BroadCastEvents
 * before reading a recorder, unless they check that the events arrive at once. The main fixture
 * connects the handlers for one entity id and takes them off again; the manager fixture leaves
 * that to its test.
 */
#include "EntityTestSupport.h"
#include "EventRecorder.h"
#include "ManagerTestSupport.h"
#include "PlayerPartTestSupport.h"

#include "entities/GameBeing.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "entities/localplayer/PlayerStatus.h"
#include "entities/localplayer/PlayerStatusHost.h"

#include "common/DRXPropertyList.h"
#include "events/EntityEvents.h"
#include "events/SystemEvents.h"
#include "events/UIInventoryEvents.h"
#include "events/UIModuleEvents.h"
#include "events/UITravelEvents.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using EntityTest::EventRecorder;
    using PlayerPartTest::Deliver;

    class FakeConnection final : public PerformanceReport::Connection
    {
    public:
        float roundTripTime() const override { return mLag; }
        PerformanceReport::Counters counters() const override { return mCounters; }

        float mLag = 0.05f;
        PerformanceReport::Counters mCounters;
    };

    class RecordingHost final : public PlayerStatusHost
    {
    public:
        double getSeconds() const override { return mSeconds; }
        std::uint32_t getTickCount() const override { return mTick; }
        const PerformanceReport::Connection* getServerConnection() override
        {
            return mConnected ? &mConnection : nullptr;
        }
        double getServerTime() const override { return mServerTime; }
        void writeLocalFeedback(const std::wstring& aText) override { mFeedback.push_back(aText); }
        DRX::TypedPropertyList collectServerOptions() override
        {
            DRX::TypedPropertyList options;
            for (const auto& [name, value] : mOptions)
            {
                DRX::TypedPropertyTree option;
                option.setProperty("name", name);
                option.setProperty("value", value);
                options.addProperty(option);
            }
            return options;
        }
        void playKismetSequence(GameEntity& aBeing, std::int32_t aSequenceId) override
        {
            mSequences.emplace_back(&aBeing, aSequenceId);
        }

        // Nothing moves this clock but Frame, which advances it together with mTick: one counts
        // seconds, the other milliseconds.
        double mSeconds = 100.0;
        std::uint32_t mTick = 5000;
        bool mConnected = false;
        FakeConnection mConnection;
        double mServerTime = 0.0;
        std::vector<std::wstring> mFeedback;
        std::vector<std::pair<std::string, std::string>> mOptions;
        std::vector<std::pair<GameEntity*, std::int32_t>> mSequences;
    };

    class PlayerStatusTest : public EntityTest::WorldTest
    {
    protected:
        static constexpr std::int32_t PlayerId = 6;

        void SetUp() override
        {
            WorldTest::SetUp();
            mFeatures.create();
            mStatus.onFeaturesCreated();
            mStatus.connectEvents();
            mStatus.connectEntityEvents(PlayerId);
        }
        // Undoes SetUp in reverse. The flush comes after both disconnects, so events a test left
        // queued are cleared out without reaching mStatus, and before the world they may refer to
        // is taken down.
        void TearDown() override
        {
            mStatus.disconnectEntityEvents(PlayerId);
            mStatus.disconnectEvents();
            ARVEventManager::GetInstance().BroadCastEvents();
            WorldTest::TearDown();
        }

        // One frame aStep seconds after the last.
        void Frame(double aStep)
        {
            // Both clocks move before the event goes out, so the handler already reads the new
            // time. Rounding absorbs steps with no exact binary form: 0.1 s is 100 ticks.
            mHost.mSeconds += aStep;
            mHost.mTick += static_cast<std::uint32_t>(std::lround(aStep * 1000.0));
            const Event_Sys_FrameStart frame{static_cast<float>(aStep)};
            ARVEventManager::GetInstance().EmitImmediate(&frame);
        }
        static void Stat(std::int32_t aCurrent, std::int32_t aMax, std::int32_t aStatId = GameBeing::StatHealth)
        {
            auto* update = new Event_Entity_StatUpdate;
            update->mEntityId = PlayerId;
            update->mStatId = aStatId;
            update->mCurrent = aCurrent;
            update->mMax = aMax;
            EmitForEntity(update, PlayerId);
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        RecordingHost mHost;
        PlayerPartTest::ProxyState mProxy;
        PlayerFeatureSet mFeatures;
        // Declared last because it is built from the three members above: they are constructed
        // before it and destroyed after it.
        PlayerStatus mStatus{mProxy, mHost, mFeatures};
    };
}

TEST_F(PlayerStatusTest, ReportsCarryTheWindowsAppearanceJobsPerSecond)
{
    struct Case
    {
        int jobs;
        std::int32_t sent;
    };
    // Both cases run on one fixture, so the second window follows the first. 29 jobs in a window
    // of about 15 seconds are some 1.9 a second, and the report carries 1: the fraction is
    // dropped, not rounded.
    for (const Case c : {Case{0, 0}, Case{29, 1}})
    {
        SCOPED_TRACE(c.jobs);
        EventRecorder<Event_NetOut_PerfStats, std::int32_t> reports([](const Event_NetOut_PerfStats& aEvent) {
            std::int32_t jobs = -1;
            aEvent.getProperty("ApperanceJobs", jobs);
            return jobs;
        });
        mHost.mConnected = true;
        Frame(0.1); // the first window only starts
        for (int i = 0; i < c.jobs; ++i)
            mStatus.countAppearanceJob();
        // 151 steps of 0.1 s are 15.1 s: enough to close the window once, too short for a second
        // report.
        for (int i = 0; i < 151; ++i)
            Frame(0.1);
        ARVEventManager::GetInstance().BroadCastEvents();
        EXPECT_EQ(reports.mRecords, std::vector<std::int32_t>{c.sent});
    }
    EXPECT_TRUE(mHost.mFeedback.empty()) << "debug text is off";
}

TEST_F(PlayerStatusTest, DebugTextGoesToTheChatAndNoReportWithoutTheServer)
{
    EventRecorder<Event_NetOut_PerfStats, int> reports([](const Event_NetOut_PerfStats&) { return 0; });
    for (int i = 0; i < 400; ++i)
        Frame(0.1);
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_TRUE(reports.mRecords.empty()) << "not connected: nothing measured, nothing sent";

    mStatus.setPerfDebugText(true);
    mHost.mConnected = true;
    for (int i = 0; i < 152; ++i)
        Frame(0.1);
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(reports.mRecords.size(), 1u);
    ASSERT_EQ(mHost.mFeedback.size(), 1u);
    // rfind limited to position 0 is a test for a prefix; the figures behind it are not compared.
    EXPECT_EQ(mHost.mFeedback[0].rfind(L"AvgFPS: ", 0), 0u);
}

TEST_F(PlayerStatusTest, AverageFrameRateConvergesOnePercentPerFrame)
{
    // 20 frames per second from the start value 10: 20 - 10 * 0.99^n.
    for (int n = 1; n <= 300; ++n)
    {
        // Each frame the average keeps 99 percent of itself and takes 1 percent of the current
        // rate, 1 / 0.05 = 20. After one frame that is 0.99 * 10 + 0.01 * 20 = 10.1, after 100
        // about 16.34, after 300 about 19.51. No connection is needed for it.
        Frame(0.05);
        if (n == 1 || n == 100 || n == 300)
        {
            SCOPED_TRACE(n);
            EXPECT_NEAR(mStatus.getPerformanceReport().getAvgFps(), 20.0 - 10.0 * std::pow(0.99, n), 0.01);
        }
    }
}

TEST_F(PlayerStatusTest, HealthPlaysTheLowHealthSequenceOnEachCrossingOfThirtyPercent)
{
    GameBeing being;
    mProxy.mEntity = &being;
    mProxy.mControlled = &being;
    Stat(35, 100);
    mHost.mSequences.clear();

    struct Case
    {
        std::int32_t current, max;
        bool plays;
    };
    // The order matters: each row is judged against the ratio the rows before it left. 0.30 itself
    // counts as low, since 30 crosses down from 0.35 and 31 crosses back up.
    const Case cases[] = {
        {30, 100, true},  // 0.35 -> 0.30: down across
        {25, 100, false}, // stays below
        {31, 100, true},  // back above
        {0, 0, false},    // no maximum: no ratio, the last one stays 0.31
        {25, 100, true},  // so this still crosses
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.max));
        mHost.mSequences.clear();
        Stat(c.current, c.max);
        if (c.plays)
            EXPECT_EQ(mHost.mSequences, (std::vector<std::pair<GameEntity*, std::int32_t>>{{&being, 5006}}));
        else
            EXPECT_TRUE(mHost.mSequences.empty());
    }

    // Other stats, and a controlled entity that is not a being, play nothing.
    mHost.mSequences.clear();
    Stat(90, 100, GameBeing::StatFocus);
    EntityTest::TestEntity notABeing(PlayerId);
    // mEntity still points to the being, so it is mControlled that decides. The last health ratio
    // is 0.25, and the same update would cross upwards on a being.
    mProxy.mControlled = &notABeing;
    Stat(90, 100);
    EXPECT_TRUE(mHost.mSequences.empty());
}

TEST_F(PlayerStatusTest, StateBit8ChangePlaysTheStateSequenceOnTheBoundBeing)
{
    GameBeing being;
    mProxy.mEntity = &being;
    // 0x8 and 0x9 both hold bit 0x8 and play; 0x4 does not. The 0x9 shows that the bit is tested
    // within the mask rather than the whole mask compared.
    for (std::int32_t changed : {0x8, 0x4, 0x9})
    {
        auto* event = new Event_Entity_StateFieldChanged;
        event->mChangedStates = changed;
        EmitForEntity(event, PlayerId);
    }
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(mHost.mSequences,
              (std::vector<std::pair<GameEntity*, std::int32_t>>{{&being, 5005}, {&being, 5005}}));
}

TEST_F(PlayerStatusTest, DuelTimerCountsDownFromTheServerClockAndNeverBelowZero)
{
    EventRecorder<Event_UI_DuelTimerStart, float> starts(
        [](const Event_UI_DuelTimerStart& aEvent) { return aEvent.mSeconds; });
    mHost.mServerTime = 500.0;
    struct Case
    {
        char type;
        float complete;
    };
    // Seconds left are completion time minus server time: 512.5 - 500 = 12.5, and 450 - 500 = -50
    // is raised to 0. The third timer has time left too, so its type alone keeps it out.
    for (const Case c : {Case{14, 512.5f}, Case{14, 450.0f}, Case{3, 512.5f}})
    {
        auto timer = std::make_unique<Event_NetIn_TimerUpdate>();
        timer->setProperty("Type", c.type);
        timer->setProperty("BigWorldTimeComplete", c.complete);
        Deliver(std::move(timer));
    }
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(starts.mRecords, (std::vector<float>{12.5f, 0.0f})) << "the past gives 0; other types are ignored";
}

TEST_F(PlayerStatusTest, ServerOptionsAreSentOnlyWhenThereAreSome)
{
    EventRecorder<Event_NetOut_SystemOptions, int> sent([](const Event_NetOut_SystemOptions&) { return 0; });
    EventRecorder<Event_UI_Options_Change_Applied, int> applied([](const Event_UI_Options_Change_Applied&) {
        return 0;
    });
    Deliver(std::make_unique<Event_Options_Loaded>());
    mStatus.sendServerOptions();
    Deliver(std::make_unique<Event_Options_Applied_Changes>());
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_TRUE(sent.mRecords.empty()) << "no server option: nothing sent";
    // The interface hears of applied changes even though there was nothing for the server.
    EXPECT_EQ(applied.mRecords.size(), 1u);

    mHost.mOptions = {{"Gameplay.ShowHelm", "1"}};
    Deliver(std::make_unique<Event_Options_Loaded>());
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(sent.mRecords.size(), 1u);
}

TEST_F(PlayerStatusTest, ExperienceNameAndKnownAbilitiesKeepWhatTheServerSays)
{
    EventRecorder<Event_UI_ExperienceUpdate, int> updates([](const Event_UI_ExperienceUpdate&) { return 0; });
    EXPECT_EQ(mStatus.getExp(), 0);
    EXPECT_EQ(mStatus.getMaxExp(), 1);
    auto exp = std::make_unique<Event_NetIn_onExpUpdate>();
    exp->setProperty("Exp", std::int32_t{250});
    Deliver(std::move(exp));
    auto maxExp = std::make_unique<Event_NetIn_onMaxExpUpdate>();
    maxExp->setProperty("MaxExp", std::int32_t{1000});
    Deliver(std::move(maxExp));
    auto name = std::make_unique<Event_NetIn_onExtraNameUpdate>();
    // The bytes C3 B6 are UTF-8 for the one character U+00F6, which the wide name must hold as
    // such. The escape stops before the l because that is no hex digit.
    name->setProperty("ExtraName", std::string("the B\xC3\xB6ld"));
    Deliver(std::move(name));
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(mStatus.getExp(), 250);
    EXPECT_EQ(mStatus.getMaxExp(), 1000);
    EXPECT_EQ(mStatus.getExtraName(), L"the B\u00F6ld");
    EXPECT_EQ(updates.mRecords.size(), 2u);

    // A missing value reads as 0.
    Deliver(std::make_unique<Event_NetIn_onExpUpdate>());
    // Read without a flush: the handler has run by the time Deliver returns.
    EXPECT_EQ(mStatus.getExp(), 0);

    const AbilitySetBase* before = mFeatures.getAbilitySet();
    DRX::TypedPropertyList ids;
    for (std::int32_t id : {31, 7, 31})
        ids.addProperty(id);
    auto known = std::make_unique<Event_NetIn_KnownAbilitiesUpdate>();
    known->setProperty("AbilityData", ids);
    Deliver(std::move(known));
    ARVEventManager::GetInstance().BroadCastEvents();
    ASSERT_NE(mFeatures.getAbilitySet(), before);
    // The repeated 31 is dropped and the order of first appearance kept. The list lands in a new
    // set, so a pointer taken before the update must be fetched again.
    EXPECT_EQ(mFeatures.getAbilitySet()->getRequestedAbilities(), (std::vector<std::int32_t>{31, 7}));
}

TEST_F(PlayerStatusTest, CooldownsOfTheThreeKindsReachTheInterfaceAtOnce)
{
    EventRecorder<Event_UI_ActionCooldown, std::int32_t> actions(
        [](const Event_UI_ActionCooldown& aEvent) { return aEvent.mSlot; });
    EventRecorder<Event_UI_AbilityCooldown, float> abilities(
        [](const Event_UI_AbilityCooldown& aEvent) { return aEvent.mTotal; });
    EventRecorder<Event_UI_InventoryCooldown, std::pair<std::int32_t, std::int32_t>> items(
        [](const Event_UI_InventoryCooldown& aEvent) { return std::make_pair(aEvent.mContainerId, aEvent.mSlotId); });
    // Each entry holds the item id, then container and slot, as the expected pairs show: {77, 1,
    // 4} comes back as (1, 4).
    mFeatures.getInventory()->setItem(0, {77, 1, 4});
    mFeatures.getInventory()->setItem(3, {12, 1, 5});
    mFeatures.getInventory()->setItem(8, {77, 2, 9});

    const CooldownManagerBase& cooldowns = *mFeatures.getCooldownManager();
    EXPECT_TRUE(cooldowns.notifyCooldown(CooldownManagerBase::KindAction, 3, {1.0f, 2.0f}));
    EXPECT_TRUE(cooldowns.notifyCooldown(CooldownManagerBase::KindAbility, 40, {1.0f, 6.0f}));
    // A cooldown on an item id goes out once per matching entry, in index order: entries 0 and 8
    // give two events, entry 3 with id 12 gives none.
    EXPECT_TRUE(cooldowns.notifyCooldown(CooldownManagerBase::KindItem, 77, {1.0f, 2.0f}));
    EXPECT_FALSE(cooldowns.notifyCooldown(1, 77, {1.0f, 2.0f}));
    // No flush comes first: these events have to be emitted immediately, not queued.
    EXPECT_EQ(actions.mRecords, std::vector<std::int32_t>{3});
    EXPECT_EQ(abilities.mRecords, std::vector<float>{6.0f});
    EXPECT_EQ(items.mRecords, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 4}, {2, 9}}));
}

TEST_F(PlayerStatusTest, EntityHandlersGoWithTheBoundEntity)
{
    GameBeing being;
    mProxy.mEntity = &being;
    mProxy.mControlled = &being;
    mStatus.disconnectEntityEvents(PlayerId);
    EventRecorder<Event_UI_DuelTimerStart, float> starts(
        [](const Event_UI_DuelTimerStart& aEvent) { return aEvent.mSeconds; });
    Stat(35, 100);
    Stat(10, 100);
    auto timer = std::make_unique<Event_NetIn_TimerUpdate>();
    timer->setProperty("Type", char{14});
    Deliver(std::move(timer));
    const double before = mStatus.getPerformanceReport().getAvgFps();
    // The frame rate average belongs to the entity handlers as well: a 0.01 s frame is 100 frames
    // per second and would lift 10 to 10.9. Untouched means exactly equal.
    Frame(0.01);
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_TRUE(mHost.mSequences.empty());
    EXPECT_TRUE(starts.mRecords.empty());
    EXPECT_EQ(mStatus.getPerformanceReport().getAvgFps(), before);
    mStatus.connectEntityEvents(PlayerId); // for TearDown
}

namespace
{
    // Has no SetUp of its own: features are not created and no handler is connected, so its test
    // connects what it needs and must disconnect it before mStatus is destroyed.
    class PlayerStatusManagerTest : public EntityTest::ManagerTest
    {
    protected:
        RecordingHost mHost;
        PlayerPartTest::ProxyState mProxy;
        PlayerFeatureSet mFeatures;
        PlayerStatus mStatus{mProxy, mHost, mFeatures};
    };
}

TEST_F(PlayerStatusManagerTest, DuelChallengeNamesTheBeingsItKnows)
{
    auto* challenger = dynamic_cast<GameBeing*>(enterAndCreate(21, "ARVBeing"));
    auto* member = dynamic_cast<GameBeing*>(enterAndCreate(22, "ARVBeing"));
    // Checked before connecting, because a failed ASSERT leaves the test at once and would skip
    // the disconnect below.
    ASSERT_NE(challenger, nullptr);
    ASSERT_NE(member, nullptr);
    challenger->setBeingName(L"Kel'dan");
    member->setBeingName(L"Mira");
    mStatus.connectEntityEvents(6);
    EventRecorder<Event_UI_onDuelChallenge, std::vector<std::wstring>> challenges(
        [](const Event_UI_onDuelChallenge& aEvent) {
            std::vector<std::wstring> names{aEvent.mChallengerName};
            names.insert(names.end(), aEvent.mSquadNames.begin(), aEvent.mSquadNames.end());
            return names;
        });
    // Ids 98 and 99 belong to no entity. With challenger 21 the list is Kel'dan and Mira, 98 being
    // left out; with challenger 99 even Mira, who is known, is not named.
    for (std::int32_t challengerId : {21, 99})
    {
        DRX::TypedPropertyList squad;
        for (std::int32_t id : {22, 98})
            squad.addProperty(id);
        auto challenge = std::make_unique<Event_NetIn_onDuelChallenge>();
        challenge->setProperty("aEntityId", challengerId);
        challenge->setProperty("aSquadList", squad);
        PlayerPartTest::Deliver(std::move(challenge));
    }
    Deliver();
    mStatus.disconnectEntityEvents(6);
    EXPECT_EQ(challenges.mRecords, (std::vector<std::vector<std::wstring>>{{L"Kel'dan", L"Mira"}, {L""}}))
        << "unknown ids are skipped; an unknown challenger leaves the notice empty";
}

TEST_F(PlayerStatusTest, EngineHostMeasuresNothingWithoutTheServersDriver)
{
    // GWorld's driver here is an engine driver, not the server's.
    PlayerStatusEngineHost host;
    EXPECT_EQ(host.getServerConnection(), nullptr);
    EXPECT_EQ(host.getServerTime(), 0.0);
    DRX::TypedPropertyList options = host.collectServerOptions();
    EXPECT_TRUE(options.begin() == options.end()) << "the options are not built: none to send";
    const double before = host.getSeconds();
    // Two calls may fall on the same clock reading, so equal is accepted; going backwards is not.
    EXPECT_GE(host.getSeconds(), before);
}
